/*
 * Reads the employees in service during a work month and turns them into the rows the attendance
 * windows show. The query is put together from shared SQL pieces, for the name and for the service
 * period, and its numbered parameters must stay in step with the value list. Windows then look up
 * a typed code in the list already loaded, without another query.
 */
#include "attendance/attendance_employees.h"

#include "common/dates.h"
#include "employees/employee.h"

#include <QLocale>

QString employee_name_sql(const QString& alias)
{
  return QStringLiteral("rtrim(COALESCE(%1.fname, '')) || ' ' || rtrim(COALESCE(%1.mname, '')) || ' ' || "
                        "rtrim(COALESCE(%1.lname, ''))")
    .arg(alias);
}

QList<ListedEmployee> month_employees(db::Connection& conn, int company, const QDate& work_date, TimeSheets sheets,
                                      const QString& user)
{
  const QDate first = MONTH_FIRST_DATE(work_date);
  QString sql = QStringLiteral("SELECT m.ecode, %1 AS name, m.edesignation, m.edepartment, m.ecategory, m.wdoff, m.edoj, "
                               "m.edol "
                               "FROM employee_master m WHERE m.company = $1 AND ")
                  .arg(employee_name_sql(QStringLiteral("m")))
                + in_service_sql(QStringLiteral("m"), 2, 3);
  // The order matches $1 to $3. For February 2024 the last value is 1 February plus 29 - 1 days,
  // the 29th.
  QList<Value> params{Value(company), Value(first), Value(first.addDays(DAYS_IN_MONTH(first) - 1))};
  if (sheets == TimeSheets::OfUser) {
    // Used twice: a user without rows passes by NOT EXISTS and sees everyone, a user with rows
    // only those sheets. $4 occurs only in this branch, so its value is added only here.
    const QString of_user = QStringLiteral("FROM security_pay_ts t WHERE upper(trim(t.username)) = upper(trim($4))");
    sql += QStringLiteral(" AND (NOT EXISTS (SELECT 1 %1) OR m.time_sheet IN (SELECT t.ts %1))").arg(of_user);
    params << Value(user);
  }
  // The code as second key gives employees of the same name a fixed order.
  const db::Result r = conn.exec(sql + QStringLiteral(" ORDER BY name, m.ecode"), params);
  QList<ListedEmployee> list;
  for (const NamedEmployee& n : named_employees_from(r)) {
    const Employee& e = n.employee;
    list << ListedEmployee{e.ecode, n.name, e.edesignation, e.edepartment, e.ecategory, e.wdoff, e.edoj, e.edol};
  }
  return list;
}

const ListedEmployee* find_listed(const QList<ListedEmployee>& list, const QString& ecode)
{
  // The result points into the caller's list and is valid only as long as that list is unchanged.
  const QString code = normal_code(ecode);
  for (const ListedEmployee& e : list)
    if (normal_code(e.ecode) == code)
      return &e;
  return nullptr;
}

QString attendance_heading(const QDate& work_date)
{
  return QStringLiteral("Attendence for the Month of  ") + QLocale::c().toString(work_date, QStringLiteral("MMMM-yyyy"));
}
