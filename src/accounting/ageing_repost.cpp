#include "accounting/ageing_repost.h"

#include "accounting/account_locks.h"
#include "accounting/accounting_settings.h"
#include "common/app_context.h"
#include "common/user_rights.h"
#include "ledger/ledger_row_maps.h"
#include "schema/account.h"
#include "schema/financial_year.h"

#include <QDate>

namespace accounting {
namespace {

struct AgeingAccount {
  QString mcode;
  QString name;
  bool debtor = false;
  bool aged = true;
};

// $1 is the account, $2 the company (NULL: every company).
QString of_company(const QString& alias)
{
  return QStringLiteral("(%1.company = $2 OR $2::integer IS NULL)").arg(alias);
}

const QString kNotOpening = QStringLiteral("COALESCE(b.bno, '') <> 'OPBAL'");
const QString kRate = QStringLiteral("COALESCE(NULLIF(%1.currency_rate, 0), 1)");

// The bill side and the payment side of a signed amount d of the account.
QString bill_side(const AgeingAccount& a, const QString& d)
{
  return QStringLiteral("GREATEST(%1%2, 0)").arg(a.debtor ? QString() : QStringLiteral("-"), d);
}
QString payment_side(const AgeingAccount& a, const QString& d)
{
  return QStringLiteral("GREATEST(%1%2, 0)").arg(a.debtor ? QStringLiteral("-") : QString(), d);
}

QList<AgeingAccount> accounts_in_range(db::Connection& conn, const QString& first, const QString& last)
{
  const QList<schema::Account> accounts = ageing_accounts(conn);
  QList<AgeingAccount> all;
  int from = -1;
  QString last_name;
  for (int row = 0; row < accounts.size(); ++row) {
    const schema::Account& a = accounts[row];
    all << AgeingAccount{a.mcode, a.acname, schema::is_debtor(a.control), a.agethisaccount};
    if (from < 0 && all.last().mcode == first)
      from = row;
    if (all.last().mcode == last)
      last_name = all.last().name.toUpper();
  }
  QList<AgeingAccount> range;
  for (int i = std::max(from, 0); from >= 0 && i < all.size() && all[i].name.toUpper() <= last_name; ++i)
    if (all[i].aged)
      range << all[i];
  return range;
}

void opening_rows(db::Connection& conn, const AgeingAccount& a, const QList<Value>& v, const QDate& day,
                  const QString& fy)
{
  QList<Value> values = v;
  values << Value(day);
  conn.exec(QStringLiteral("DELETE FROM bill b WHERE b.mcode = $1 AND ") + of_company(QStringLiteral("b"))
              + QStringLiteral(" AND b.vcdt = $3 AND b.vctp = 'OPBAL' AND b.vcno = 0"),
            values);
  values << Value(fy);
  const QString d = QStringLiteral("(COALESCE(o.debit, 0) - COALESCE(o.credit, 0))");
  conn.exec(bill_row_map().insert_select(
              {{"company", QStringLiteral("o.company")}, {"fy", QStringLiteral("$4::text")},
               {"vcdt", QStringLiteral("$3::date")}, {"bdt", QStringLiteral("$3::date")},
               {"vctp", QStringLiteral("'OPBAL'")}, {"bno", QStringLiteral("'OPBAL'")},
               {"vcno", QStringLiteral("0")}, {"mcode", QStringLiteral("o.mcode")}, {"vamt", d},
               {"bamt", bill_side(a, d)}, {"bpmnt", payment_side(a, d)}, {"bded", QStringLiteral("0")},
               {"btds", QStringLiteral("0")}, {"remark", QStringLiteral("'OPBAL REPOST'")},
               {"itype", QStringLiteral("''")}, {"ofac", QStringLiteral("''")}, {"approved", QStringLiteral("1")},
               {"currency", QStringLiteral("o.currency")}, {"currency_rate", QStringLiteral("o.currency_rate")},
               {"chqno", QStringLiteral("''")}, {"chqpty", QStringLiteral("''")}, {"chqbnk", QStringLiteral("''")},
               {"rowlink", QStringLiteral("0")}},
              QStringLiteral("FROM ac_day_opbal o WHERE o.mcode = $1 AND %1 AND COALESCE(o.debit, 0) + COALESCE(o.credit, 0) <> 0")
                .arg(of_company(QStringLiteral("o")))),
            values);
}

// The rows that no longer agree with the ledger: vouchers gone, vouchers whose bill balance is
// not the ledger balance (for a creditor, whose bills stand on the credit side, the ledger
// balance with its sign reversed), lines whose parts do not add up to their amount, lines whose
// amount is not the ledger's, and payments of bills that are gone.
void remove_stale_rows(db::Connection& conn, const AgeingAccount& a, const QList<Value>& v)
{
  const QString own = QStringLiteral("b.mcode = $1 AND ") + of_company(QStringLiteral("b")) + QStringLiteral(" AND ")
                      + kNotOpening;
  const QString same_voucher = QStringLiteral("l.company = b.company AND l.vcdt = b.vcdt AND l.vctp = b.vctp "
                                              "AND l.vcno = b.vcno AND l.mcode = b.mcode");
  conn.exec(QStringLiteral("DELETE FROM bill b WHERE %1 AND NOT EXISTS (SELECT 1 FROM ledger l WHERE %2)").arg(own, same_voucher), v);
  conn.exec(QStringLiteral("DELETE FROM bill b WHERE %1 AND (b.company, b.vcdt, b.vctp, b.vcno) IN ("
                           "SELECT b.company, b.vcdt, b.vctp, b.vcno FROM bill b WHERE %1 "
                           "GROUP BY b.company, b.vcdt, b.vctp, b.vcno HAVING "
                           "round(sum(COALESCE(b.bamt, 0) - COALESCE(b.bpmnt, 0) - COALESCE(b.btds, 0) - COALESCE(b.bded, 0)), 2) "
                           "<> %2 round((SELECT sum(COALESCE(l.debit, 0) - COALESCE(l.credit, 0)) FROM ledger l "
                           "WHERE l.company = b.company AND l.vcdt = b.vcdt AND l.vctp = b.vctp AND l.vcno = b.vcno "
                           "AND l.mcode = $1), 2))")
              .arg(own, a.debtor ? QString() : QStringLiteral("-")),
            v);
  const QString line = QStringLiteral("b.company, b.vcdt, b.vctp, b.vcno, COALESCE(b.vamt, 0), COALESCE(b.rowlink, 0), "
                                      "COALESCE(b.currency, ''), ") + kRate.arg(QStringLiteral("b"));
  conn.exec(QStringLiteral("DELETE FROM bill b WHERE %1 AND (%2) IN (SELECT %2 FROM bill b WHERE %1 GROUP BY %2 HAVING "
                           "round(abs(COALESCE(b.vamt, 0) * %3), 2) <> round(abs(sum((COALESCE(b.bamt, 0) + "
                           "COALESCE(b.bpmnt, 0) + COALESCE(b.bded, 0) + COALESCE(b.btds, 0)) * %3)), 2))")
              .arg(own, line, kRate.arg(QStringLiteral("b"))),
            v);
  conn.exec(QStringLiteral("DELETE FROM bill b WHERE %1 AND round(COALESCE(b.vamt, 0) * %2, 2) <> (SELECT "
                           "round(sum((COALESCE(l.debit, 0) - COALESCE(l.credit, 0)) * %3), 2) FROM ledger l WHERE %4 "
                           "AND COALESCE(l.currency, '') = COALESCE(b.currency, '') "
                           "AND COALESCE(l.rowlink, 0) = COALESCE(b.rowlink, 0))")
              .arg(own, kRate.arg(QStringLiteral("b")), kRate.arg(QStringLiteral("l")), same_voucher),
            v);
  conn.exec(QStringLiteral("DELETE FROM bill b WHERE b.mcode = $1 AND %1 AND COALESCE(b.bamt, 0) = 0 "
                           "AND COALESCE(b.bno, '') NOT IN ('On Account', 'On A/c', 'Pending', 'OPBAL') "
                           "AND NOT EXISTS (SELECT 1 FROM bill x WHERE x.mcode = $1 AND %2 AND COALESCE(x.bamt, 0) <> 0 "
                           "AND x.bno = b.bno)")
              .arg(of_company(QStringLiteral("b")), of_company(QStringLiteral("x"))),
            v);
}

// A row for every ledger line of a voucher that has none: a bill on the bill side, numbered by
// its voucher's year, type and number, else a payment on account.
void missing_rows(db::Connection& conn, const AgeingAccount& a, const QList<Value>& v)
{
  const QString d = QStringLiteral("(COALESCE(l.debit, 0) - COALESCE(l.credit, 0))");
  conn.exec(bill_row_map().insert_select(
              {{"company", QStringLiteral("l.company")}, {"fy", QStringLiteral("l.fy")}, {"vcdt", QStringLiteral("l.vcdt")},
               {"vctp", QStringLiteral("l.vctp")}, {"vcno", QStringLiteral("l.vcno")}, {"mcode", QStringLiteral("l.mcode")},
               {"vamt", d},
               {"bno", QStringLiteral("CASE WHEN %1 > 0 THEN trim(l.fy) || '/' || trim(l.vctp) || '-' || l.vcno::text "
                                      "ELSE 'On Account' END")
                         .arg(bill_side(a, d))},
               {"bdt", QStringLiteral("l.vcdt")}, {"bamt", bill_side(a, d)}, {"bpmnt", payment_side(a, d)},
               {"bded", QStringLiteral("0")}, {"btds", QStringLiteral("0")}, {"remark", QStringLiteral("'REPOST'")},
               {"itype", QStringLiteral("''")}, {"ofac", QStringLiteral("''")}, {"approved", QStringLiteral("l.approved")},
               {"currency", QStringLiteral("l.currency")}, {"currency_rate", QStringLiteral("l.currency_rate")},
               {"rowlink", QStringLiteral("l.rowlink")}, {"chqno", QStringLiteral("''")}, {"chqbnk", QStringLiteral("''")},
               {"chqpty", QStringLiteral("''")}},
              QStringLiteral("FROM ledger l WHERE l.mcode = $1 AND %1 AND COALESCE(l.vctp, '') NOT IN ('TEXP/', 'TINC/') "
                             "AND NOT EXISTS (SELECT 1 FROM bill b WHERE b.company = l.company AND b.vcdt = l.vcdt "
                             "AND b.vctp = l.vctp AND b.vcno = l.vcno AND b.mcode = $1) ORDER BY l.rowpos")
                .arg(of_company(QStringLiteral("l")))),
            v);
}

} // namespace

QList<schema::Account> ageing_accounts(db::Connection& conn)
{
  return schema::account_list(conn, schema::debtors_and_creditors());
}

RepostReport REPOST_AGEING(AppContext& ctx, const QString& first_account, const QString& last_account)
{
  RepostReport report;
  if (!has_right(ctx, kRepostRight)) {
    report.outcome = Outcome::refused(QStringLiteral("You have no right to \"%1\".").arg(kRepostRight));
    return report;
  }
  if (first_account.trimmed().isEmpty() && last_account.trimmed().isEmpty()) {
    report.outcome = Outcome::refused(QStringLiteral("Account not selected"));
    return report;
  }
  db::Connection& conn = ctx.CS_BRIMVALETTA;
  const db::Result first = conn.exec(QStringLiteral("SELECT control FROM acname WHERE mcode = $1"), {Value(first_account)});
  if (first.rows() == 0 || !schema::is_debtor_or_creditor(first.text(0, 0))) {
    report.outcome = Outcome::refused(QStringLiteral("Ageing Re-posting allowed for Debtors & Creditors only"));
    return report;
  }
  const QList<schema::YearSpan> years = schema::financial_year_map().select(
    conn, QStringLiteral("company = $1 ORDER BY year_from LIMIT 1"), {Value(ctx.mCOMPANY_NUMBER)});
  if (years.isEmpty()) {
    report.outcome = Outcome::refused(QStringLiteral("The company has no financial year: there is no opening date."));
    return report;
  }
  const schema::YearSpan& year = years.front();
  const QDate opening_day = year.from.addDays(-1);
  const QString opening_fy = QStringLiteral("%1-%2").arg(year.from.year()).arg(year.to.year());
  const bool corporate = company_accounts(conn, ctx.mCOMPANY_NUMBER).corporate_ageing;
  const Value company = corporate ? Value() : Value(ctx.mCOMPANY_NUMBER);

  db::Transaction tx(conn);
  const QList<AgeingAccount> range = accounts_in_range(conn, first_account, last_account);
  // One run at a time rebuilds an account's rows (of the company, or of every company when the
  // ageing spans them): a second run waits and then rebuilds what the first left.
  const QList<int> companies = companies_reached(ctx, corporate);
  db::LockSet locks;
  for (const AgeingAccount& a : range) {
    add_code_locks(locks, db::bill_rows_lock, companies, a.mcode);
    add_code_locks(locks, db::account_lock, companies, a.mcode, true);
  }
  locks.take(conn);
  conn.exec(QStringLiteral("DELETE FROM bill b WHERE (b.company = $1 OR $1::integer IS NULL) AND b.mcode NOT IN "
                           "(SELECT mcode FROM acname WHERE brim_debtor_or_creditor(control) AND mcode IS NOT NULL)"),
            {company});
  for (const AgeingAccount& a : range) {
    const QList<Value> v{Value(a.mcode), company};
    opening_rows(conn, a, v, opening_day, opening_fy);
    remove_stale_rows(conn, a, v);
    missing_rows(conn, a, v);
    ++report.accounts;
  }
  tx.commit();
  return report;
}

} // namespace accounting
