/*
 * Turns a company's ESI set-up and salary rows into the figures the ESI returns print. A caller
 * first fetches a wage formula and the paid-days expression, both pieces of SQL, puts them into an
 * EsiSumQuery and lets esi_sums run them in the database for one employee. The employer's
 * percentage and share and the plain wage text are separate steps. Nothing is kept between calls.
 */
#include "statutory/esi_basis.h"

#include "common/company_row.h"
#include "common/dates.h"
#include "common/value_format.h"
#include "db/catalog.h"
#include "payroll/documented_salary.h"
#include "payroll/salary_columns.h"
#include "statutory/statutory_rows.h"

namespace {

// The text is appended to a finished WHERE clause, hence the leading space and AND; All adds
// nothing.
QString kinds_condition(SalaryKinds kinds)
{
  switch (kinds) {
  case SalaryKinds::Regular:
    return QStringLiteral(" AND COALESCE(salarytype, 'A') = 'A'");
  case SalaryKinds::Arrears:
    return QStringLiteral(" AND COALESCE(salarytype, 'A') <> 'A'");
  case SalaryKinds::All:
    break;
  }
  return {};
}

} // namespace

QString esi_wage_formula(db::Connection& conn, int company, const QDate& month)
{
  const std::optional<StatutoryHead> head = statutory_head(conn, company, month, {QStringLiteral("ESI")});
  return head ? head->calcval.trimmed() : QString();
}

QString esi_head_formula(db::Connection& conn, int company)
{
  const db::Result r = conn.exec(QStringLiteral("SELECT calcval FROM pay_salary_structure WHERE company = $1 "
                                                "AND upper(trim(description)) = 'ESI' ORDER BY rowpos LIMIT 1"),
                                 {Value(company)});
  return r.rows() == 0 ? QString() : r.text(0, 0).trimmed();
}

// Only codes that exist as columns are named, since one unknown column would make the whole
// statement fail. COALESCE keeps a single Null from turning the row's sum into Null. With only wrk
// and el present the result is COALESCE(wrk, 0)+COALESCE(el, 0).
QString paid_days_sql(db::Connection& conn)
{
  const QStringList columns = db::catalog::column_names(conn, kSalaryTable);
  QStringList terms;
  for (const char* code : {"wrk", "el", "cl", "sl", "wdo", "cpl", "fl", "cplw"})
    if (columns.contains(QLatin1String(code)))
      terms << QStringLiteral("COALESCE(%1, 0)").arg(QLatin1String(code));
  return terms.isEmpty() ? QStringLiteral("0") : terms.join(u'+');
}

EsiSums esi_sums(db::Connection& conn, const EsiSumQuery& q)
{
  if (q.wage_formula.trimmed().isEmpty())
    throw db::Error(QString(), QStringLiteral("The company has no ESI head whose formula gives the wages"));
  // The formula is the company's own salary-head formula and runs as it stands, as the salary
  // computation runs it; the sums are exact numbers whatever the types its columns have. Only the
  // rows that reach a document are summed; the months of the others are named.
  const QString sql =
    QStringLiteral("SELECT count(*) FILTER (WHERE s.documented), SUM((%1)::numeric) FILTER (WHERE s.documented), "
                   "SUM((%2)::numeric) FILTER (WHERE s.documented), SUM(esi::numeric) FILTER (WHERE s.documented), "
                   "string_agg(DISTINCT to_char(mth, 'YYYY-MM-DD'), ',' ORDER BY to_char(mth, 'YYYY-MM-DD')) "
                   "FILTER (WHERE NOT s.documented) "
                   "FROM %3 WHERE company = $1 AND upper(ecode) = upper($2) AND mth >= $3::date AND mth <= $4::date")
      .arg(q.wage_formula, q.paid_days, salary_rows_sql(QStringLiteral("s")))
    + kinds_condition(q.kinds) + (q.insured_rows_only ? QStringLiteral(" AND COALESCE(esipcnt, 0) > 0") : QString());
  // Both ends become the first of their month, so a span ending on 31 March takes rows dated 1
  // March but none dated later.
  const db::Result r = conn.exec(sql, {Value(q.company), Value(q.ecode.trimmed()), Value(MONTH_FIRST_DATE(q.from)),
                                       Value(MONTH_FIRST_DATE(q.to))});
  EsiSums s;
  // Aggregates without GROUP BY give one row even when nothing matches, so row 0 can be read; the
  // count is then 0 and the sums are Null.
  s.found = r.value(0, 0).toDouble() > 0;
  s.wages_text = r.is_null(0, 1) ? QStringLiteral("0") : r.text(0, 1);
  s.wages = r.value(0, 1).toDouble();
  s.days = r.value(0, 2).toDouble();
  s.esi = r.value(0, 3).toDouble();
  for (const QString& day : r.text(0, 4).split(u',', Qt::SkipEmptyParts))
    s.left_out << LeftOut{q.ecode.trimmed().toUpper(), QDate::fromString(day, Qt::ISODate)};
  return s;
}

double employer_esi_percent(db::Connection& conn, int company)
{
  const std::optional<CompanyRow> row = read_company_row(conn, company);
  const double percent = row ? row->employer_esi_pcnt.value_or(0) : 0;
  return percent > 0 ? percent : kDefaultEmployerEsiPercent;
}

double employer_esi_share(double wages, double percent)
{
  // Adding 0.49 before rounding lifts nearly every fraction: 10001 at 4.75 % is 475.0475, becomes
  // 475.5375 and gives 476.
  return round_half_even(wages * percent / 100 + 0.49);
}

QString plain_decimal_text(const QString& numeric_text)
{
  QString t = numeric_text.trimmed();
  // Zeros are cut only behind a decimal point, or 21000 would shrink to 21. 21000.00 loses its
  // zeros, then the bare point.
  if (t.contains(u'.')) {
    while (t.endsWith(u'0'))
      t.chop(1);
    if (t.endsWith(u'.'))
      t.chop(1);
  }
  return t.isEmpty() || t == u"-0" ? QStringLiteral("0") : t;
}
