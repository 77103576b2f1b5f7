/*
 * Reads insured employees by joining a caller's condition and order to a fixed column list and
 * letting a record map turn each result row into an InsuredEmployee.
 */
#include "statutory/esi_employees.h"

#include "db/record_map.h"

const db::RecordMap<InsuredEmployee>& insured_employee_map()
{
  // Built on the first call and shared afterwards. The names must match the columns and aliases
  // selected in insured_employees; has_department is such an alias, not a table column.
  static const db::RecordMap<InsuredEmployee> map = db::RecordMap<InsuredEmployee>(QStringLiteral("employee_master"))
    .column("ecode", &InsuredEmployee::ecode)
    .column("esino", &InsuredEmployee::esino)
    .column("esipcnt", &InsuredEmployee::esipcnt)
    .column("fname", &InsuredEmployee::fname)
    .column("mname", &InsuredEmployee::mname)
    .column("lname", &InsuredEmployee::lname)
    .column("edepartment", &InsuredEmployee::edepartment)
    .column("has_department", &InsuredEmployee::has_department)
    .column("edesignation", &InsuredEmployee::edesignation)
    .column("despensery", &InsuredEmployee::despensery)
    .column("edol", &InsuredEmployee::edol)
    .column("leaving_reason", &InsuredEmployee::leaving_reason);
  return map;
}

QList<InsuredEmployee> insured_employees(db::Connection& conn, const QString& where, const QString& order,
                                         const QList<Value>& params)
{
  // where and order become part of the statement text, so values belong in params, numbered as the
  // $n in where.
  const QString sql = QStringLiteral("SELECT ecode, esino, esipcnt, fname, mname, lname, edepartment, "
                                     "(edepartment IS NOT NULL) AS has_department, edesignation, "
                                     "despensery, edol, leaving_reason FROM employee_master WHERE ")
                      + where + QStringLiteral(" ORDER BY ") + order;
  return insured_employee_map().read(conn.exec(sql, params));
}
