/*
 * Reads from EMPLOYEE_MASTER the employee details that slips need. The record map is the one list
 * of columns: select_list() writes the query's columns from its names, and the map then reads the
 * result by those same names. A full run first takes the ordered codes from slip_run_codes() and
 * then loads records for a portion of them with slip_employees_of(), which keeps the order of the
 * codes. slip_employee_list() reads complete records in one go.
 */
#include "salary_documents/slip_employees.h"

#include "db/column_of.h"
#include "db/record_map.h"
#include "employees/employee.h"
#include "payroll/engine_month.h"

#include <QHash>

const db::RecordMap<SlipEmployee>& slip_employee_map()
{
  static const db::RecordMap<SlipEmployee> map = db::RecordMap<SlipEmployee>(QStringLiteral("employee_master"))
                                                   .column("ecode", &SlipEmployee::ecode)
                                                   .column("name", &SlipEmployee::name)
                                                   .column("father", &SlipEmployee::father)
                                                   .column("pfno", &SlipEmployee::pfno)
                                                   .column("edesignation", &SlipEmployee::edesignation)
                                                   .column("ecategory", &SlipEmployee::ecategory)
                                                   .column("edepartment", &SlipEmployee::edepartment)
                                                   .column("elocation", &SlipEmployee::elocation)
                                                   .column("currency", &SlipEmployee::currency)
                                                   .column("currency_rate", &SlipEmployee::currency_rate)
                                                   .column("epaymentmode", &SlipEmployee::epaymentmode)
                                                   .column("bankacname", &SlipEmployee::bankacname)
                                                   .column("bankname", &SlipEmployee::bankname)
                                                   .column("bankac", &SlipEmployee::bankac)
                                                   .column("salaryac", &SlipEmployee::salaryac)
                                                   .column("edoj", &SlipEmployee::edoj)
                                                   .column("edol", &SlipEmployee::edol);
  return map;
}

namespace {

// The map's columns over EMPLOYEE_MASTER m, the code given as `code`; the name and next of kin
// are made from their columns.
QString select_list(const QString& code)
{
  // A column added to the map is selected as m.<name> without further work, unless it needs an
  // expression of its own here. The middle name is guarded because joining a NULL with || makes
  // the whole name NULL. Without a middle name, two blanks stand between first and last name.
  QStringList items;
  for (const QString& name : slip_employee_map().names()) {
    if (name == QLatin1String("ecode"))
      items << code + QStringLiteral(" AS ecode");
    else if (name == QLatin1String("name"))
      items << QStringLiteral("rtrim(m.fname) || ' ' || rtrim(COALESCE(m.mname, '')) || ' ' || rtrim(m.lname) AS name");
    else if (name == QLatin1String("father"))
      items << QStringLiteral("m.father_name AS father");
    else
      items << QStringLiteral("m.") + name;
  }
  return items.join(QStringLiteral(", "));
}

QList<Value> month_params(int company, const QDate& month)
{
  // The order fixes the parameter numbers: company is $1, the month's first day $2 and its last
  // day $3. The queries pass 2 and 3 to in_service_sql() to match, so a new parameter has to go at
  // the end.
  const MonthFrame frame = MonthFrame::of(month);
  return {Value(company), Value(frame.first), Value(frame.last)};
}

} // namespace

QList<SlipEmployee> slip_employee_list(db::Connection& conn, int company, const QDate& month)
{
  // An employee whose casual flag is NULL counts as regular.
  return slip_employee_map().read(conn.exec(
    QStringLiteral("SELECT %1 FROM employee_master m WHERE m.company = $1 AND COALESCE(m.casual, 0) = 0 AND %2 "
                   "ORDER BY name, m.ecode")
      .arg(select_list(QStringLiteral("m.ecode")), in_service_sql(QStringLiteral("m"), 2, 3)),
    month_params(company, month)));
}

QStringList slip_run_codes(db::Connection& conn, int company, const QDate& month, bool by_department)
{
  // PostgreSQL sorts NULLs last by default, so NULLS FIRST is needed to bring employees without a
  // location or department to the front. The name is selected below only so that the sort can
  // refer to it, and the code decides between equal names.
  const QString order = by_department ? QStringLiteral("m.elocation NULLS FIRST, m.edepartment NULLS FIRST, name")
                                      : QStringLiteral("m.elocation NULLS FIRST, name");
  return db::column_of(
    conn.exec(QStringLiteral(
                "SELECT m.ecode, rtrim(m.fname) || ' ' || rtrim(COALESCE(m.mname, '')) || ' ' || rtrim(m.lname) AS name "
                "FROM employee_master m WHERE m.company = $1 AND %1 AND m.ecode IN "
                "(SELECT DISTINCT ecode FROM employee_change WHERE company = $1) ORDER BY %2, m.ecode")
                .arg(in_service_sql(QStringLiteral("m"), 2, 3), order),
              month_params(company, month)));
}

QList<SlipEmployee> slip_employees_of(db::Connection& conn, int company, const QStringList& codes)
{
  // The stored code is compared as it stands, while the code returned is trimmed and in capitals.
  // The query has no ORDER BY, so its rows may come in any order.
  const QList<SlipEmployee> found = slip_employee_map().read(
    conn.exec(QStringLiteral("SELECT %1 FROM employee_master m WHERE m.company = $1 "
                             "AND m.ecode = ANY($2::varchar[])")
                .arg(select_list(QStringLiteral("rtrim(ltrim(upper(m.ecode)))"))),
              {Value(company), Value(db::array_literal(codes))}));
  // Maps each code to its place among the rows found, to restore the caller's order. For E3, E1,
  // E9 with rows E1 and E3 found, the map holds E1 at 0 and E3 at 1, and the result is E3, E1. A
  // code without a row is left out, so the result can be shorter than the list of codes.
  QHash<QString, qsizetype> at;
  for (qsizetype i = 0; i < found.size(); ++i)
    at.insert(normal_code(found[i].ecode), i);
  QList<SlipEmployee> ordered;
  ordered.reserve(codes.size());
  for (const QString& code : codes)
    if (const auto it = at.constFind(normal_code(code)); it != at.cend())
      ordered << found[*it];
  return ordered;
}
