/*
 * Gathers what an attendance register needs for one month: the employees in the chosen order and
 * their day rows. register_days loads the whole company's rows with one statement and
 * register_employees the list; register_day then answers for an employee and a day from memory,
 * without another query. The rows are keyed by trimmed upper-case code, so the lookup has to bring
 * the employee's code to the same form.
 */
#include "statutory/form12_selection.h"

#include "attendance/day_record.h"
#include "employees/employee.h"
#include "common/dates.h"
#include "payroll/engine_calendar.h"
#include "statutory/statutory_period.h"
#include "statutory/statutory_rows.h"

#include <QRegularExpression>

QString register_month_entry(const QDate& month)
{
  return english_date(month, QStringLiteral("MMM-yyyy"));
}

QStringList register_month_entries(const QDate& work_date)
{
  QStringList entries;
  for (int m = 1; m <= 12; ++m)
    entries << register_month_entry(QDate(work_date.year(), m, 1));
  return entries;
}

std::optional<QDate> register_month(const QString& entry)
{
  static const QRegularExpression form(QStringLiteral("^\\s*([A-Za-z]{3})-(\\d{4})\\s*$"));
  const QRegularExpressionMatch m = form.match(entry);
  if (!m.hasMatch())
    return std::nullopt;
  const int month = static_cast<int>(MONTH_NAME(Value(m.captured(1))).toInt());
  // Three letters can pass the pattern without naming a month, so a number outside 1 to 12 ends
  // here instead of going into the date.
  if (month < 1 || month > 12)
    return std::nullopt;
  return QDate(m.captured(2).toInt(), month, 1);
}

QList<RegisterEmployee> register_employees(db::Connection& conn, const RegisterSelection& s)
{
  const ReturnMonth month = ReturnMonth::of(s.month);
  // This order fixes the placeholders: $1 the company, $2 the month's last day, $3 its first,
  // hence the 3 and 2 given to in_service_sql. class_conditions may append more, so the list is
  // complete only once `where` is built.
  QList<Value> params{Value(s.company), Value(month.last), Value(month.first)};
  const QString where = QStringLiteral("company = $1 AND ") + in_service_sql(QString(), 3, 2)
                        + class_conditions(s.filter, params);
  // PostgreSQL sorts nulls last by default; NULLS FIRST puts employees without a department or
  // name at the top. The code comes last to settle ties between equal names or departments.
  const QString order = s.order == RegisterOrder::Code         ? QStringLiteral("ecode")
                        : s.order == RegisterOrder::Department ? QStringLiteral("edepartment NULLS FIRST, ecode")
                                                               : QStringLiteral("fname NULLS FIRST, lname NULLS FIRST, ecode");
  const QList<StatutoryMember> members = statutory_member_map().read(
    conn.exec(QStringLiteral("SELECT ecode, fname, mname, lname, edepartment, rtrim(father_name) AS father_name, pfpcnt, "
                             "wdoff FROM employee_master WHERE ")
                + where + QStringLiteral(" ORDER BY ") + order,
              params));
  QList<RegisterEmployee> list;
  for (const StatutoryMember& m : members)
    list << RegisterEmployee{m.ecode, m.trimmed_name(), m.edepartment, m.father_name, m.pfpcnt, m.wdoff};
  return list;
}

RegisterDays register_days(db::Connection& conn, int company, const QDate& month)
{
  // Null times read as empty here, not as the attendance windows' unbooked mark.
  const QList<DayRecord> rows = day_record_map().read(
    conn.exec(QStringLiteral("SELECT upper(trim(ecode)) AS ecode, mth, lcode, COALESCE(half, 0) AS half, "
                             "COALESCE(intime, '') AS intime, COALESCE(outtime, '') AS outtime "
                             "FROM employee_leave WHERE company = $1 AND mth >= $2::date AND mth <= $3::date "
                             "ORDER BY rowpos"),
              {Value(company), Value(month), Value(ReturnMonth::of(month).last)}));
  RegisterDays days;
  for (const DayRecord& d : rows) {
    QHash<QDate, RegisterDay>& of_employee = days[d.ecode];
    // Rows arrive by rowpos and the first of a day stays: with rowpos 7 and 9 both on 5 March, 9
    // is dropped.
    if (!of_employee.contains(d.day))
      of_employee.insert(d.day, RegisterDay{d.lcode, static_cast<int>(d.half), d.intime, d.outtime, true});
  }
  return days;
}

RegisterDay register_day(const RegisterDays& days, const RegisterEmployee& employee, const QDate& day)
{
  const auto of_employee = days.constFind(employee.ecode.trimmed().toUpper());
  if (of_employee != days.constEnd()) {
    const auto found = of_employee->constFind(day);
    if (found != of_employee->constEnd())
      return *found;
  }
  return RegisterDay{weekly_off(day, employee.wdoff) ? QStringLiteral("WDO") : QStringLiteral("LOP"), 0, {}, {}, false};
}
