/*
 * Turns a member's salary rows into provident fund figures, first by SQL and then by plain
 * arithmetic. pf_groups sums the rows by month and terms; pf_share and statement_wage each work on
 * the figures of one such group, with a rate or limit of the kind read_pf_settings returns.
 * pf_members_sql only builds a condition for a larger statement, while pf_left_out runs its own
 * query. Nothing is kept between calls except the column map.
 */
#include "statutory/pf_rules.h"

#include "common/company_row.h"
#include "common/value_format.h"
#include "db/record_map.h"
#include "payroll/salary_columns.h"

#include <cmath>

PfSettings read_pf_settings(db::Connection& conn, int company)
{
  const std::optional<CompanyRow> row = read_company_row(conn, company);
  PfSettings s;
  // A company without a row gives zero rates, a zero limit and an empty code, the same as a row
  // whose rates are null and whose code is empty.
  if (!row)
    return s;
  s.pf_pcnt = static_cast<float>(row->pf_pcnt.value_or(0));
  s.eps_pcnt = static_cast<float>(row->eps_pcnt.value_or(0));
  s.eps_max = static_cast<float>(row->eps_max.value_or(0));
  s.epf_no = row->epf_no;
  return s;
}

QString rate_text(float rate)
{
  // Widened to double, 8.33f is 8.3299999...; seven significant digits bring it back to "8.33",
  // and 12 prints as "12".
  return QString::number(static_cast<double>(rate), 'g', 7);
}

// The columns of a month's group of salary rows, by the names the grouping query gives them.
const db::RecordMap<PfGroup>& pf_group_map()
{
  static const db::RecordMap<PfGroup> map = db::RecordMap<PfGroup>(kSalaryTable)
                                              .column("mth", &PfGroup::mth)
                                              .column("salarytype", &PfGroup::salarytype)
                                              .column("pfpcnt", &PfGroup::pfpcnt)
                                              .column("pfceling", &PfGroup::pfceling)
                                              .column("pf_emplr_pcnt", &PfGroup::pf_emplr_pcnt)
                                              .column("wages", &PfGroup::wages)
                                              .column("pf", &PfGroup::pf);
  return map;
}

QList<PfGroup> pf_groups(db::Connection& conn, int company, const QString& ecode, const QString& pf_column,
                         const QString& wage_expression, const QDate& first, const QDate& last, PfRows rows)
{
  const QString which = rows == PfRows::CardRows
                          ? QStringLiteral("((COALESCE(salarytype, 'A') = 'A' AND COALESCE(%1, 0) <> 0) "
                                           "OR salarytype IN ('L', 'S'))")
                          : QStringLiteral("COALESCE(%1, 0) <> 0");
  // The grouping also takes esipcnt and age, which are not selected, so a month can give two
  // groups alike in every field read. The four texts go in by one arg() call, so a percent sign
  // inside the wage expression is not taken for a place marker.
  const db::Result r = conn.exec(
    QStringLiteral("SELECT mth, COALESCE(salarytype, 'A') AS salarytype, pfpcnt, pfceling, pf_emplr_pcnt, "
                   "SUM(%1) AS wages, SUM(COALESCE(%2, 0)) AS pf FROM %4 "
                   "WHERE company = $1 AND ecode = $2 AND mth >= $3 AND mth <= $4 AND %3 "
                   "GROUP BY ecode, mth, pfceling, pfpcnt, esipcnt, pf_emplr_pcnt, COALESCE(salarytype, 'A'), age "
                   "ORDER BY mth, COALESCE(salarytype, 'A'), pfpcnt NULLS FIRST, pfceling NULLS FIRST, "
                   "pf_emplr_pcnt NULLS FIRST, esipcnt NULLS FIRST, age NULLS FIRST")
      .arg(wage_expression, pf_column, which.arg(pf_column), documented_salary_rows_sql(QStringLiteral("s"))),
    {Value(company), Value(ecode), Value(first), Value(last)});
  QList<PfGroup> groups = pf_group_map().read(r);
  // regular() compares with exactly "A", so the type is brought to that form before the groups are
  // handed out.
  for (PfGroup& g : groups)
    g.salarytype = g.salarytype.trimmed().toUpper();
  return groups;
}

QString pf_members_sql(const QString& rows, const QString& pf_column, const QString& months)
{
  // $1 must be the company in the parameters of the statement this is put into.
  return QStringLiteral(
           "ecode IN (SELECT DISTINCT s.ecode FROM %1 WHERE s.company = $1 AND COALESCE(s.%2, 0) > 0 AND %3)")
    .arg(rows, pf_column, months);
}

QList<LeftOut> pf_left_out(db::Connection& conn, const QString& pf_column, const QString& months,
                           const QString& members, const QList<Value>& params)
{
  return left_out_of(conn, QStringLiteral("s"),
                     QStringLiteral("FROM %1 WHERE s.company = $1 AND COALESCE(s.%2, 0) > 0 AND %3 AND s.ecode IN "
                                    "(SELECT ecode FROM employee_master WHERE company = $1%4)")
                       .arg(left_out_salary_rows_sql(QStringLiteral("s")), pf_column, months, members),
                     params);
}

double pf_share(double pf, float rate, double pfpcnt)
{
  // Guards the division. Otherwise a deduction of 1200 at a member's rate of 12 and a rate of 8.33
  // gives about 833 before rounding.
  if (pfpcnt == 0)
    return 0;
  return ROUND_OFF(pf * static_cast<double>(rate) / pfpcnt);
}

double statement_wage(const PfGroup& group, float wage_limit)
{
  const double wages = group.wages.value_or(0);
  const double limit = wage_limit;
  // With a limit of 15000 and wages of 20000, a null or nonzero pfceling counts 15000. A pfceling
  // of 0 counts 20000 if pf_emplr_pcnt is nonzero, else the limit, even for wages of 9000.
  double counted = limit;
  if (!group.pfceling || *group.pfceling != 0)
    counted = wages > limit ? limit : wages;
  else if (group.pf_emplr_pcnt != 0)
    counted = wages;
  return ROUND_OFF(counted);
}

long long add_to_total(long long total, double amount)
{
  // The amount is added before rounding, so the total decides how a half falls: 10 + 0.5 stays 10,
  // 11 + 0.5 becomes 12.
  return static_cast<long long>(std::nearbyint(static_cast<double>(total) + amount));
}
