// The account movement views over the voucher lines and the opening balances, and the balance of an
// account at a date. The other account views and the accounts routines of the suite read AC_DAY.
#include "schema/derived_objects.h"

#include "db/catalog.h"

namespace schema {
namespace {

// A company that approves its vouchers keeps the unapproved lines out of the account views; the
// flag is read when the views are made, so a change takes effect at the next run.
QString approved_only(DerivedContext& dc, const QString& line)
{
  const db::Result r = dc.conn.exec(
    QStringLiteral("SELECT COALESCE(MAX(acapproval), 0) <> 0 FROM brimvaletta WHERE company = $1"), {Value(dc.company)});
  return r.value(0, 0).toBool() ? QStringLiteral(" WHERE COALESCE(%1approved, 0) <> 0").arg(line) : QString();
}

QString ac_day(DerivedContext& dc)
{
  return QStringLiteral(
           "CREATE VIEW ac_day AS "
           "SELECT company, mcode, vcdt, to_char(vcdt, 'Mon') AS mth, extract(year FROM vcdt)::integer AS year, "
           "debit, credit, currency, currency_rate, opbal::integer AS opbal FROM ac_day_opbal "
           "WHERE opbal = 1 AND COALESCE(debit, 0) + COALESCE(credit, 0) <> 0 "
           "UNION ALL "
           "SELECT company, mcode, vcdt, to_char(vcdt, 'Mon'), extract(year FROM vcdt)::integer, "
           "sum(COALESCE(debit, 0)), sum(COALESCE(credit, 0)), currency, currency_rate, 0 FROM ledger%1 "
           "GROUP BY company, mcode, vcdt, currency, currency_rate")
    .arg(approved_only(dc, QString()));
}

// The movements up to the year's end with the account's balance-sheet group of that year: the
// schedule group (SBS) or the reference group (ABS).
QString grouped_by_year(const QString& view, const QString& group, const YearSpan& year)
{
  return QStringLiteral(
           "CREATE VIEW %1%2 AS SELECT d.company, a.acname, a.alias, d.opbal, g.%3%2 AS control, d.vcdt, "
           "sum(d.debit) AS debit, sum(d.credit) AS credit, d.currency, d.currency_rate "
           "FROM ac_day d JOIN acname_bs_group g ON g.mcode = d.mcode JOIN acname a ON a.mcode = d.mcode "
           "WHERE d.vcdt <= '%4' "
           "GROUP BY d.company, a.acname, a.alias, g.%3%2, d.vcdt, d.currency, d.currency_rate, d.opbal")
    .arg(view, year.years(), group, year.to.toString(QStringLiteral("yyyyMMdd")));
}

// The years whose group column the accounts have: a year made before the accounts kept groups per
// year has none, and so no view, which the run reports.
QList<YearSpan> years_with_groups(DerivedContext& dc, const QString& view, const QString& group)
{
  QList<YearSpan> years;
  for (const YearSpan& year : database_years(dc)) {
    if (db::catalog::has_column(dc.conn, QStringLiteral("acname_bs_group"), group + year.years()))
      years << year;
    else
      dc.refused << QStringLiteral("The accounts have no group column %1 of the year %2 - %3: the view %4 is not made.")
                      .arg(group.toUpper() + year.years(), year.from.toString(QStringLiteral("dd/MM/yyyy")),
                           year.to.toString(QStringLiteral("dd/MM/yyyy")), (view + year.years()).toUpper());
  }
  return years;
}

DerivedObject per_year(int number, const QString& view, const QString& group)
{
  return {number, DerivedObject::Kind::View, view.toUpper(), view + QStringLiteral("%"),
          [view](DerivedContext& dc) {
            QStringList names;
            for (const YearSpan& year : database_years(dc))
              names << view + year.years();
            return names;
          },
          [view, group](DerivedContext& dc) {
            QStringList creates;
            for (const YearSpan& year : years_with_groups(dc, view, group))
              creates << grouped_by_year(view, group, year);
            return creates;
          }};
}

// Account rows (TP "O") with the account's totals, then the voucher lines (TP "A") with the contra
// account's name. A line whose contra account is not in the chart keeps its place with an empty
// name: leaving it out would make the ledger disagree with the account's balance.
QString account_ledger(DerivedContext& dc)
{
  return QStringLiteral(
           "CREATE VIEW account_ledger AS "
           "SELECT 'O'::varchar AS tp, d.company, a.acn_rowpos AS accode, upper(d.mcode)::varchar AS mcode, a.acname, "
           "a.control, ''::varchar AS fy, NULL::date AS vcdt, ''::varchar AS vctp, 0 AS vcno, ''::varchar AS item, "
           "''::varchar AS nart, ''::varchar AS nart1, sum(d.debit) AS debit, sum(d.credit) AS credit, "
           "' '::varchar AS concode, ' '::varchar AS conname, 0 AS approved, 0 AS auto, ''::varchar AS chqno, "
           "d.currency, d.currency_rate "
           "FROM ac_day d JOIN acname a ON a.mcode = d.mcode "
           "GROUP BY d.company, a.acn_rowpos, upper(d.mcode), a.acname, a.control, d.currency, d.currency_rate "
           "UNION ALL "
           "SELECT 'A', l.company, a.acn_rowpos, l.mcode, a.acname, a.control, l.fy, l.vcdt, l.vctp, l.vcno, '', "
           "COALESCE(l.nart, ''), COALESCE(l.nart1, ''), COALESCE(l.debit, 0), COALESCE(l.credit, 0), l.concode, "
           "c.acname, COALESCE(l.approved, 0), COALESCE(l.auto, 0), COALESCE(l.chqno, ''), l.currency, l.currency_rate "
           "FROM ledger l JOIN acname a ON a.mcode = l.mcode LEFT JOIN acname c ON c.mcode = l.concode%1")
    .arg(approved_only(dc, QStringLiteral("l.")));
}

const char* const kAcDayCurrency = "CREATE VIEW ac_day_currency AS SELECT DISTINCT currency, company, mcode FROM ac_day";

const char* const kChequeDetails =
  "CREATE VIEW chq_det AS SELECT c.company, c.bankcode, c.chqno, c.remarks, a.acname, c.vamt, c.vcdt, c.vctp, c.vcno "
  "FROM cheque_details c LEFT OUTER JOIN acname a ON a.mcode = c.mcode";

const char* const kVoucherEntry =
  "CREATE VIEW voucher_entry AS SELECT company, fy, vcdt, vctp, max(vcno) AS vcn FROM ledger "
  "GROUP BY company, fy, vcdt, vctp";

// Debit less credit before the day (a yyyyMMdd text), 0 when the account has not moved yet.
const char* const kAcBalance =
  "CREATE FUNCTION ac_balance(p_company integer, p_mcode varchar, p_date varchar) RETURNS TABLE (bal numeric) "
  "LANGUAGE sql STABLE AS $f$ "
  "SELECT COALESCE(sum(COALESCE(debit, 0) - COALESCE(credit, 0)), 0) FROM ac_day "
  "WHERE company = p_company AND mcode = p_mcode AND vcdt < p_date::date $f$";

} // namespace

QList<DerivedObject> accounts_objects()
{
  using K = DerivedObject::Kind;
  return {
    fixed_object(101, K::View, QStringLiteral("AC_DAY"), ac_day),
    per_year(102, QStringLiteral("ac_day_grp_tb"), QStringLiteral("sbs")),
    per_year(103, QStringLiteral("ac_day_ref_tb"), QStringLiteral("abs")),
    fixed_object(104, K::View, QStringLiteral("AC_DAY_CURRENCY"), kAcDayCurrency),
    obsolete_object(105, [](DerivedContext&) { return QStringList{QStringLiteral("bill_vch_total")}; }),
    fixed_object(110, K::View, QStringLiteral("CHQ_DET"), kChequeDetails),
    fixed_object(111, K::View, QStringLiteral("ACCOUNT_LEDGER"), account_ledger),
    fixed_object(112, K::View, QStringLiteral("VOUCHER_ENTRY"), kVoucherEntry),
    fixed_object(135, K::Function, QStringLiteral("AC_BALANCE"), kAcBalance),
  };
}

} // namespace schema
