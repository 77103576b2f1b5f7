#include "statutory/esi_basis.h"

#include "common/dates.h"
#include "common/list_helpers.h"
#include "common/value_format.h"
#include "db/catalog.h"
#include "payroll/salary_columns.h"

#include <QLocale>

namespace {

QStringList without_repeats(QStringList entries)
{
  for (const int row : duplicate_rows(entries))
    entries.removeAt(row);
  return entries;
}

QString in_condition(const QString& column, const QStringList& chosen, QList<Value>& params)
{
  if (chosen.isEmpty())
    return {};
  QStringList placeholders;
  for (const QString& entry : chosen) {
    params << Value(entry);
    placeholders << QStringLiteral("$%1").arg(params.size());
  }
  return QStringLiteral(" AND %1 IN (%2)").arg(column, placeholders.join(QStringLiteral(", ")));
}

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

EsiLists lookup_lists(db::Connection& conn, ListOrder order)
{
  const db::Result r = conn.exec(QStringLiteral("SELECT upper(trim(type)), description FROM parameter "
                                                "WHERE upper(trim(type)) IN ('D', 'N', 'J', 'G') ORDER BY ")
                                 + (order == ListOrder::Code ? QStringLiteral("code") : QStringLiteral("description"))
                                 + QStringLiteral(" NULLS FIRST, rowpos"));
  EsiLists lists;
  for (int row = 0; row < r.rows(); ++row) {
    const QString type = r.text(row, 0);
    QStringList& list = type == u"D" ? lists.departments
                        : type == u"N" ? lists.categories
                        : type == u"G" ? lists.grades
                                       : lists.levels;
    list << r.text(row, 1);
  }
  return lists;
}

EsiLists esi_selection_lists(db::Connection& conn)
{
  EsiLists lists = lookup_lists(conn, ListOrder::Description);
  lists.departments = without_repeats(lists.departments);
  lists.categories = without_repeats(lists.categories);
  lists.grades = without_repeats(lists.grades);
  lists.levels = without_repeats(lists.levels);
  return lists;
}

QString esi_choice_conditions(const EsiChoice& choice, QList<Value>& params)
{
  return in_condition(QStringLiteral("edepartment"), choice.departments, params)
         + in_condition(QStringLiteral("ecategory"), choice.categories, params)
         + in_condition(QStringLiteral("egrade"), choice.grades, params)
         + in_condition(QStringLiteral("elevel"), choice.levels, params);
}

QString esi_wage_formula(db::Connection& conn, int company, const QDate& month)
{
  const QDate first = MONTH_FIRST_DATE(month);
  const db::Result r = conn.exec(
    QStringLiteral("SELECT calcval FROM pay_salary_structure WHERE company = $1 AND upper(trim(tp)) = 'D' "
                   "AND variable = 1 AND upper(trim(description)) = 'ESI' AND wef <= $2::date "
                   "AND wet > $3::date ORDER BY wef DESC, rowpos LIMIT 1"),
    {Value(company), Value(first), Value(first.addMonths(1))});
  return r.rows() == 0 ? QString() : r.text(0, 0).trimmed();
}

QString esi_head_formula(db::Connection& conn, int company)
{
  const db::Result r = conn.exec(QStringLiteral("SELECT calcval FROM pay_salary_structure WHERE company = $1 "
                                                "AND upper(trim(description)) = 'ESI' ORDER BY rowpos LIMIT 1"),
                                 {Value(company)});
  return r.rows() == 0 ? QString() : r.text(0, 0).trimmed();
}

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
  // computation runs it; the sums are exact numbers whatever the types its columns have.
  const QString sql = QStringLiteral("SELECT count(*), SUM((%1)::numeric), SUM((%2)::numeric), SUM(esi::numeric) "
                                     "FROM employee_salary WHERE company = $1 AND upper(ecode) = upper($2) "
                                     "AND mth >= $3::date AND mth <= $4::date")
                        .arg(q.wage_formula, q.paid_days)
                      + kinds_condition(q.kinds)
                      + (q.insured_rows_only ? QStringLiteral(" AND COALESCE(esipcnt, 0) > 0") : QString());
  const db::Result r = conn.exec(sql, {Value(q.company), Value(q.ecode.trimmed()), Value(MONTH_FIRST_DATE(q.from)),
                                       Value(MONTH_FIRST_DATE(q.to))});
  EsiSums s;
  s.found = r.value(0, 0).toDouble() > 0;
  s.wages_text = r.is_null(0, 1) ? QStringLiteral("0") : r.text(0, 1);
  s.wages = r.value(0, 1).toDouble();
  s.days = r.value(0, 2).toDouble();
  s.esi = r.value(0, 3).toDouble();
  return s;
}

double employer_esi_percent(db::Connection& conn, int company)
{
  const db::Result r = conn.exec(QStringLiteral("SELECT employer_esi_pcnt FROM brimvaletta WHERE company = $1 "
                                                "ORDER BY rowpos LIMIT 1"),
                                 {Value(company)});
  const double percent = r.rows() == 0 ? 0 : r.value(0, 0).toDouble();
  return percent > 0 ? percent : kDefaultEmployerEsiPercent;
}

double employer_esi_share(double wages, double percent)
{
  return round_half_even(wages * percent / 100 + 0.49);
}

QString plain_decimal_text(const QString& numeric_text)
{
  QString t = numeric_text.trimmed();
  if (t.contains(u'.')) {
    while (t.endsWith(u'0'))
      t.chop(1);
    if (t.endsWith(u'.'))
      t.chop(1);
  }
  return t.isEmpty() || t == u"-0" ? QStringLiteral("0") : t;
}

QString english_month_name(const QDate& date)
{
  return QLocale::c().monthName(date.month(), QLocale::LongFormat);
}

QString english_month_abbreviation(const QDate& date)
{
  return QLocale::c().monthName(date.month(), QLocale::ShortFormat);
}
