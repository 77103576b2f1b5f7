/*
 * Loads ledger accounts through one shared column map and tells debtors from creditors by the
 * start of the group code. The in-memory tests and the SQL texts take their prefixes from the same
 * two constants, so both class an account alike.
 */
#include "schema/account.h"

#include <string>

namespace schema {

const db::RecordMap<Account>& account_map()
{
  using A = Account;
  // Built once, on the first call; later calls return the same map.
  static const db::RecordMap<A> map = [] {
    db::RecordMap<A> m(QStringLiteral("acname"));
    m.read_only("mcode", &A::mcode).read_only("acname", &A::acname).read_only("alias", &A::alias);
    m.read_only("control", &A::control).read_only("add1", &A::add1).read_only("add2", &A::add2);
    m.read_only("city", &A::city).read_only("state", &A::state).read_only("pin", &A::pin);
    m.read_only("country", &A::country).read_only("gst_no", &A::gst_no).read_only("pan", &A::pan);
    m.read_only("agethisaccount", &A::agethisaccount);
    return m;
  }();
  return map;
}

QList<Account> account_list(db::Connection& conn, const AccountGroups& groups)
{
  // With no prefixes the cardinality test passes every account, so main_heads then changes
  // nothing. A prefix A03 admits group A0304, as its first three characters match.
  return account_map().select(
    conn,
    QStringLiteral("mcode IS NOT NULL AND (cardinality($1::text[]) = 0 "
                   "OR EXISTS (SELECT 1 FROM unnest($1::text[]) g WHERE left(control, length(g)) = g) "
                   "OR ($2 AND length(control) = 1)) ORDER BY acname, mcode"),
    {Value(db::array_literal(groups.prefixes)), Value(groups.main_heads)});
}

// One length for both, so that the SQL test cuts the code once.
static_assert(std::char_traits<char>::length(kDebtorsGroup) == std::char_traits<char>::length(kCreditorsGroup));

AccountGroups debtors_and_creditors()
{
  // main_heads stays false, so accounts filed under a single-letter head are left out.
  return {{QLatin1String(kDebtorsGroup), QLatin1String(kCreditorsGroup)}};
}

bool is_debtor(const QString& control)
{
  return control.startsWith(QLatin1String(kDebtorsGroup));
}

bool is_creditor(const QString& control)
{
  return control.startsWith(QLatin1String(kCreditorsGroup));
}

bool is_debtor_or_creditor(const QString& control)
{
  return is_debtor(control) || is_creditor(control);
}

QString debtor_or_creditor_sql(const QString& control)
{
  const QLatin1String debtors(kDebtorsGroup), creditors(kCreditorsGroup);
  // The argument is pasted in as SQL, so pass an expression, not a value: a.control gives
  // left(COALESCE(a.control, ''), 5) IN ('A0304', 'L0401').
  return QStringLiteral("left(COALESCE(%1, ''), %2) IN ('%3', '%4')").arg(control).arg(debtors.size()).arg(debtors, creditors);
}

QString creditor_sql(const QString& control)
{
  const QLatin1String creditors(kCreditorsGroup);
  return QStringLiteral("left(COALESCE(%1, ''), %2) = '%3'").arg(control).arg(creditors.size()).arg(creditors);
}

} // namespace schema
