#include "accounting/ageing_repost.h"

#include "accounting/account_locks.h"
#include "accounting/accounting_settings.h"
#include "common/app_context.h"
#include "common/user_rights.h"
#include "ledger/ledger_row_maps.h"
#include "ledger/posting_plan.h"
#include "schema/bottle_kind_codes.h"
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
// balance with its sign reversed), lines whose parts do not add up to their amount, and lines
// whose amount is not the ledger's.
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
}

// The voucher types of the bottling kinds, each with its kind, as two arrays for the server.
QList<Value> kinds_of_voucher_types()
{
  QStringList kinds, types;
  for (const char* row : bottle_kinds::kBottleDocTypes) {
    const QString kind = QString(QLatin1Char(row[0]));
    for (const QString& type : bottle_kinds::voucher_types_of(kind)) {
      kinds << kind;
      types << type;
    }
  }
  return {Value(db::array_literal(kinds)), Value(db::array_literal(types))};
}

// The rows of every voucher of the account that has lines to it and no bill-wise row, made by the
// one rule of bill-wise rows (ledger/posting_plan.h) that the postings follow: one row of each
// voucher's lines (of one currency and row link), billed under the number of the document whose
// voucher it is, as its posting bills it, or under the voucher's own number, or paid on account.
// The document is the bottling document (or the route settlement sheet, by its route rows) of the
// voucher's year, day and number, of a kind that posts the voucher's type, and of the series the
// voucher type's suffix names (a series of more than ten characters, whose vouchers another
// series' document may share, is not looked for: its voucher's own number stands).
void missing_rows(db::Connection& conn, const AgeingAccount& a, const QList<Value>& v)
{
  const db::Result r = conn.exec(
    QStringLiteral(
      "WITH v AS (SELECT l.company, l.fy, l.vcdt, l.vctp, l.vcno, l.currency, COALESCE(NULLIF(l.currency_rate, 0), 1) "
      "AS rate, COALESCE(l.rowlink, 0) AS rowlink, round(sum(COALESCE(l.debit, 0) - COALESCE(l.credit, 0)) * 100)::bigint "
      "AS net, bool_and(COALESCE(l.approved, 0) <> 0) AS approved, min(l.rowpos) AS first "
      "FROM ledger l WHERE l.mcode = $1 AND %1 AND COALESCE(l.vctp, '') NOT IN ('TEXP/', 'TINC/') "
      "AND NOT EXISTS (SELECT 1 FROM bill b WHERE b.company = l.company AND b.vcdt = l.vcdt AND b.vctp = l.vctp "
      "AND b.vcno = l.vcno AND b.mcode = $1) GROUP BY 1, 2, 3, 4, 5, 6, 7, 8) "
      "SELECT v.company, v.fy, v.vcdt, v.vctp, v.vcno, v.currency, v.rate, v.rowlink, v.net, v.approved, d.kind, d.series "
      "FROM v LEFT JOIN LATERAL (SELECT t.kind, v.fy || substr(v.vctp, 3) AS series FROM unnest($3::text[], $4::text[]) "
      "AS t(kind, vctp) WHERE t.vctp = left(v.vctp, 2) AND length(v.vctp) <= 3 AND (EXISTS (SELECT 1 FROM bottle b "
      "WHERE b.company = v.company AND b.fill_empty = t.kind AND b.series = v.fy || substr(v.vctp, 3) "
      "AND b.sn = v.vcno AND b.edt = v.vcdt) OR (t.kind = 'M' AND EXISTS (SELECT 1 FROM bottle_route r "
      "WHERE r.company = v.company AND r.series = v.fy || substr(v.vctp, 3) AND r.sn = v.vcno AND r.edt = v.vcdt))) "
      "ORDER BY t.kind LIMIT 1) d ON true ORDER BY v.first")
      .arg(of_company(QStringLiteral("l"))),
    v + kinds_of_voucher_types());
  const BillSide side = a.debtor ? BillSide::Debit : BillSide::Credit;
  QList<PlanBill> rows;
  for (int row = 0; row < r.rows(); ++row) {
    const LedgerVoucher voucher{static_cast<int>(r.value(row, 0).toInt()), r.text(row, 1), r.value(row, 2).toDate(),
                                r.text(row, 3), static_cast<int>(r.value(row, 4).toInt())};
    const QString number = r.value(row, 10).isNull()
                             ? voucher_bill_number(voucher.fy, voucher.vctp, voucher.vcno)
                             : document_bill_number(r.text(row, 10), r.text(row, 11), voucher.vcno);
    PlanBill b = voucher_bill({voucher, a.mcode, r.value(row, 8).toInt(), r.text(row, 5), r.value(row, 6).toDouble(),
                               static_cast<int>(r.value(row, 7).toInt())},
                              side, number);
    b.remark = QStringLiteral("REPOST");
    b.approved = r.value(row, 9).toBool();
    rows << b;
  }
  constexpr qsizetype kRowsPerStatement = 500;
  std::vector<db::Statement> inserts;
  for (qsizetype from = 0; from < rows.size(); from += kRowsPerStatement)
    inserts.push_back(
      bill_row_map().insert_rows(std::span(rows).subspan(from, std::min(kRowsPerStatement, rows.size() - from))));
  if (!inserts.empty())
    conn.exec_batch(inserts);
}

// Payments set against a bill that is no longer there: they go, and are made again on account
// with the rows of their vouchers.
void remove_payments_of_missing_bills(db::Connection& conn, const QList<Value>& v)
{
  conn.exec(QStringLiteral("DELETE FROM bill b WHERE b.mcode = $1 AND %1 AND COALESCE(b.bamt, 0) = 0 "
                           "AND COALESCE(b.bno, '') NOT IN ('On Account', 'On A/c', 'Pending', 'OPBAL') "
                           "AND NOT EXISTS (SELECT 1 FROM bill x WHERE x.mcode = $1 AND %2 AND COALESCE(x.bamt, 0) <> 0 "
                           "AND x.bno = b.bno)")
              .arg(of_company(QStringLiteral("b")), of_company(QStringLiteral("x"))),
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
    // The bills are made again before the payments set against them are looked at: a bill made
    // again under the number it had keeps them.
    missing_rows(conn, a, v);
    remove_payments_of_missing_bills(conn, v);
    missing_rows(conn, a, v);
    ++report.accounts;
  }
  tx.commit();
  return report;
}

} // namespace accounting
