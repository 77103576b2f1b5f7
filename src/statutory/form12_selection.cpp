#include "statutory/form12_selection.h"

#include "employees/employee.h"
#include "common/dates.h"
#include "payroll/engine_calendar.h"
#include "statutory/statutory_period.h"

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
  if (month < 1 || month > 12)
    return std::nullopt;
  return QDate(m.captured(2).toInt(), month, 1);
}

QList<RegisterEmployee> register_employees(db::Connection& conn, const RegisterSelection& s)
{
  const ReturnMonth month = ReturnMonth::of(s.month);
  QList<Value> params{Value(s.company), Value(month.last), Value(month.first)};
  const QString where = QStringLiteral("company = $1 AND ") + in_service_sql(QString(), 3, 2)
                        + class_conditions(s.filter, params);
  const QString order = s.order == RegisterOrder::Code         ? QStringLiteral("ecode")
                        : s.order == RegisterOrder::Department ? QStringLiteral("edepartment NULLS FIRST, ecode")
                                                               : QStringLiteral("fname NULLS FIRST, lname NULLS FIRST, ecode");
  const db::Result r = conn.exec(QStringLiteral("SELECT ecode, %1 AS name, edepartment, rtrim(father_name), pfpcnt, wdoff "
                                                "FROM employee_master WHERE ")
                                     .arg(full_name_sql())
                                   + where + QStringLiteral(" ORDER BY ") + order,
                                 params);
  QList<RegisterEmployee> list;
  for (int row = 0; row < r.rows(); ++row)
    list << RegisterEmployee{r.text(row, 0), r.text(row, 1), r.text(row, 2), r.text(row, 3), r.value(row, 4).toDouble(),
                             r.text(row, 5)};
  return list;
}

RegisterDays register_days(db::Connection& conn, int company, const QDate& month)
{
  const db::Result r = conn.exec(QStringLiteral("SELECT upper(trim(ecode)), mth, lcode, COALESCE(half, 0), intime, outtime "
                                                "FROM employee_leave WHERE company = $1 AND mth >= $2::date AND mth <= $3::date "
                                                "ORDER BY rowpos"),
                                 {Value(company), Value(month), Value(ReturnMonth::of(month).last)});
  RegisterDays days;
  for (int row = 0; row < r.rows(); ++row) {
    QHash<QDate, RegisterDay>& of_employee = days[r.text(row, 0)];
    const QDate day = r.value(row, 1).toDate();
    if (!of_employee.contains(day))
      of_employee.insert(day, RegisterDay{r.text(row, 2), static_cast<int>(r.value(row, 3).toInt()), r.text(row, 4),
                                          r.text(row, 5), true});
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
