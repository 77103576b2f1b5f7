/*
 * Works out employee codes from those already stored and builds the salary totals query.
 * code_settings supplies the prefix for next_automatic_code, while a typed code goes through
 * typed_code_problem, which normalises it before it looks for a holder. Nothing here writes, so a
 * code is taken only when the employee row is inserted. salary_totals_sql gives text only; it has
 * to be run with the list of salary_totals_params, whose order matches $1 to $4.
 */
#include "employees/employee_codes.h"

#include "common/dates.h"

#include <QPair>

CodeSettings code_settings(db::Connection& conn, int company)
{
  // With several setup rows the lowest ROWPOS decides, and null settings read as off and as an
  // empty prefix.
  const db::Result r = conn.exec(QStringLiteral("SELECT COALESCE(auto_emp_code, 0), COALESCE(employee_code_prefix, '') "
                                                "FROM pay_setup WHERE company = $1 ORDER BY rowpos LIMIT 1"),
                                 {Value(company)});
  if (r.rows() == 0)
    return {};
  return {r.value(0, 0).toInt() != 0, r.text(0, 1).trimmed()};
}

QString next_automatic_code(db::Connection& conn, int company, const QString& prefix)
{
  // SQL counts characters from 1, so after the prefix QEL the rest begins at 4. Codes QEL9, QEL10
  // and QELX1 give a highest number of 10 and the new code QEL11; with no match the result is
  // QEL1. Leading zeros are not carried over.
  const QString upper = prefix.trimmed().toUpper();
  // The rest after the prefix is taken only when it is a number, so a typed code such as QELX1
  // cannot stop every later automatic code.
  const db::Result r = conn.exec(
    QStringLiteral("SELECT COALESCE(MAX(substr(upper(trim(ecode)), $3)::bigint), 0) FROM employee_master "
                   "WHERE company = $1 AND left(upper(trim(ecode)), $2) = $4 "
                   "AND substr(upper(trim(ecode)), $3) ~ '^[0-9]{1,10}$'"),
    {Value(company), Value(static_cast<int>(upper.size())), Value(static_cast<int>(upper.size()) + 1), Value(upper)});
  return upper + QString::number(r.value(0, 0).toInt() + 1);
}

QString code_taken_message(db::Connection& conn, int company, const QString& code)
{
  // The code is bound as it comes, so callers must pass it trimmed and in upper case, or it will
  // not match the folded column.
  const db::Result r = conn.exec(
    QStringLiteral("SELECT rtrim(fname) || ' ' || rtrim(COALESCE(mname, '')) || ' ' || rtrim(lname) "
                   "FROM employee_master WHERE company = $1 AND upper(trim(ecode)) = $2 ORDER BY rowpos LIMIT 1"),
    {Value(company), Value(code)});
  if (r.rows() == 0)
    return {};
  return QStringLiteral("Employee Code ") + code + QStringLiteral(" Already Assigned to ") + r.text(0, 0);
}

QString typed_code_problem(db::Connection& conn, int company, QString& code)
{
  // The caller's text is changed even when the code is then refused. The width is measured after
  // trimming, so surrounding blanks do not count.
  code = code.trimmed().toUpper();
  if (code.isEmpty())
    return QStringLiteral("Please Enter Numbers Only");
  if (code.size() > kCodeWidth)
    return QStringLiteral("Employee Code (Max 10 Digits)");
  return code_taken_message(conn, company, code);
}

QString salary_totals_sql(TotalsGrouping grouping, const QString& leave_items, const QString& head_items)
{
  // Any type other than A and L, null included, is labelled Salary Arrear.
  const QString type_name = QStringLiteral(
    "(CASE salarytype WHEN 'A' THEN 'Salary' WHEN 'L' THEN 'Leave Arrear' ELSE 'Salary Arrear' END)");
  QString head;
  QString tail;
  switch (grouping) {
  case TotalsGrouping::Whole:
    head = QStringLiteral("SELECT 'All' AS \"Month\", 'All' AS \"Salary Type\"");
    // One row for the period, also without any sum and without any salary row.
    tail = QStringLiteral(" GROUP BY ()");
    break;
  case TotalsGrouping::BySalaryType:
    head = QStringLiteral("SELECT 'ALL' AS \"Month\", %1 AS \"Salary Type\"").arg(type_name);
    tail = QStringLiteral(" GROUP BY salarytype ORDER BY salarytype");
    break;
  case TotalsGrouping::Monthly:
    head = QStringLiteral("SELECT to_char(mth, 'DD/MM/YYYY') AS \"Month\", 'ALL' AS \"Salary Type\"");
    // Sorting goes by the date, not by the text shown, which would put 01/01/2024 before
    // 01/12/2023.
    tail = QStringLiteral(" GROUP BY mth ORDER BY mth");
    break;
  case TotalsGrouping::MonthlyBySalaryType:
    head = QStringLiteral("SELECT to_char(mth, 'DD/MM/YYYY') AS \"Month\", %1 AS \"Salary Type\"").arg(type_name);
    tail = QStringLiteral(" GROUP BY mth, salarytype ORDER BY mth, salarytype");
    break;
  }
  // The items must be aggregates, since other columns would break the grouping. A blank list adds
  // no comma, which would spoil the statement.
  for (const QString& items : {leave_items, head_items})
    if (!items.trimmed().isEmpty())
      head += u',' + items;
  return head
         + QStringLiteral(" FROM employee_salary WHERE company = $1 AND upper(trim(ecode)) = $2 "
                          "AND mth >= $3::date AND mth <= $4::date")
         + tail;
}

QList<Value> salary_totals_params(int company, const QString& code, const QDate& from, const QDate& to)
{
  // Both ends are widened to whole months: 15 February to 10 April becomes 1 February to 30 April.
  const QDate first = MONTH_FIRST_DATE(from);
  const QDate last = MONTH_FIRST_DATE(to).addDays(DAYS_IN_MONTH(to) - 1);
  return {Value(company), Value(code.trimmed().toUpper()), Value(first), Value(last)};
}

QPair<QDate, QDate> default_totals_period(const QDate& year_from, const QDate& today)
{
  const QDate start = year_from.isValid() ? year_from : today;
  // Only the year of the shifted date is used: a start of 1 April 2024 goes back to 2 April 2023
  // and gives 1 January 2023.
  const QDate from(start.addDays(-365).year(), 1, 1);
  return {from, MONTH_FIRST_DATE(today).addDays(DAYS_IN_MONTH(today) - 1)};
}
