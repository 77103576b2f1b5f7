/*
 * Works out a leave balance from two tables: entitlement rows summed by date range, and day rows
 * counted as whole or half days. leave_balance fixes the range first, from the start of the leave
 * year to the end of the work month, and uses it for both sums. Nothing is written.
 */
#include "attendance/leave_balance.h"

#include "common/dates.h"
#include "common/decimal_rounding.h"
#include "employees/employee.h"

namespace {

double entitlement(db::Connection& conn, int company, const QString& ecode, const QString& lcode,
                   const QString& range, const QList<Value>& bounds)
{
  QList<Value> params{Value(company), Value(normal_code(ecode)), Value(lcode)};
  params += bounds;
  // `range` is SQL that completes the condition, and its values in `bounds` are numbered from $4.
  // No matching row gives 0.
  const db::Result r = conn.exec(QStringLiteral("SELECT COALESCE(SUM(edays), 0) FROM employee_leave_master WHERE "
                                                "company = $1 AND upper(ecode) = $2 AND upper(trim(lcode)) = $3 AND ")
                                   + range,
                                 params);
  return r.value(0, 0).toDouble();
}

} // namespace

QDate leave_year_start(const QDate& work_date, const QDate& year_from)
{
  QDate first(work_date.year(), year_from.month(), 1);
  // With a year from April, 10 February 2024 first gives 1 April 2024, which lies ahead, and so
  // becomes 1 April 2023. A work date of 1 April stays in its own year.
  if (first > work_date)
    first = first.addYears(-1);
  return first;
}

double round_balance(double value)
{
  return round_half_even(value, 2);
}

std::optional<LeaveBalance> leave_balance(db::Connection& conn, int company, const QString& ecode,
                                          const LeaveDefinition& type, const QDate& work_date, const QDate& year_from)
{
  if (type.ask_time || !type.accumulate)
    return std::nullopt;
  const QString lcode = type.lcode.trimmed().toUpper();
  const QDate first = leave_year_start(work_date, year_from);
  // The range runs to the end of the month, so leave already marked for days after the work date
  // counts as taken.
  const QDate month_end = MONTH_FIRST_DATE(work_date).addDays(DAYS_IN_MONTH(work_date) - 1);
  LeaveBalance b;
  b.carried = type.lvreset.trimmed().toUpper() == QLatin1String("NO");
  // A type that is reset keeps the default opening of 0, and its earlier rows are not read.
  if (b.carried)
    b.opening = entitlement(conn, company, ecode, lcode, QStringLiteral("mth < $4::date"), {Value(first)});
  // OPVAL is not looked at, so an opening row dated inside the leave year counts as entitlement
  // here.
  b.entitled = entitlement(conn, company, ecode, lcode, QStringLiteral("mth BETWEEN $4::date AND $5::date"),
                           {Value(first), Value(month_end)});
  const db::Result taken = conn.exec(
    QStringLiteral("SELECT COALESCE(SUM(CASE WHEN COALESCE(half, 0) > 0 THEN 0.5 ELSE 1 END), 0) FROM employee_leave "
                   "WHERE company = $1 AND ecode = $2 AND upper(trim(lcode)) = $3 AND mth BETWEEN $4::date AND $5::date"),
    {Value(company), Value(normal_code(ecode)), Value(lcode), Value(first), Value(month_end)});
  b.availed = taken.value(0, 0).toDouble();
  b.opening = round_balance(b.opening);
  b.entitled = round_balance(b.entitled);
  b.availed = round_balance(b.availed);
  // Taken from the rounded figures, so what is shown adds up: 10.5 + 1.25 - 3 = 8.75.
  b.balance = round_balance(b.opening + b.entitled - b.availed);
  return b;
}
