/*
 * Builds the queries behind the arrear window's lists: employees in service, recorded arrears, and
 * salary rows either stored or still in work. Both kinds of salary rows go through one helper, so
 * their grids get the same columns in the same order. Columns meant for display come first and the
 * keys after them, and a grid tells them apart by the count it is given.
 */
#include "payroll/arrear_lists.h"

#include "db/catalog.h"
#include "payroll/documented_salary.h"
#include "payroll/salary_columns.h"
#include "payroll/salary_lists.h"

QList<Employee> arrear_employees(db::Connection& conn, int company, const QDate& month)
{
  // The month passed in may be any day of it. For 15 February 2024 the bounds are 1 February and,
  // one month on and one day back, 29 February.
  const QDate first = QDate(month.year(), month.month(), 1);
  // A missing middle name must become empty text: in SQL, joining NULL to the other names would
  // make the whole sort key NULL. The code settles the order of employees with equal names.
  return employees_from(conn.exec(
    QStringLiteral("SELECT * FROM employee_master m WHERE m.company = $1 AND ") + in_service_sql(QStringLiteral("m"), 2, 3)
      + QStringLiteral(" ORDER BY rtrim(m.fname) || ' ' || rtrim(COALESCE(m.mname, '')) || ' ' || rtrim(m.lname), m.ecode"),
    {Value(company), Value(first), Value(first.addMonths(1).addDays(-1))}));
}

Recordset arrear_list(db::Connection& conn, int company, const QString& ecode)
{
  return Recordset::open(conn,
                         QStringLiteral("SELECT arreartype AS \"Type of Arrear\", wef AS \"Starting From\", wet AS \"Upto\", "
                                        "mth AS \"Paid in Month\", rowpos, company, ecode FROM employee_arrear "
                                        "WHERE company = $1 AND upper(ecode) = $2 ORDER BY wef, wet DESC, arreartype, mth, rowpos"),
                         ado::LockReadOnly, {Value(company), Value(ecode.trimmed().toUpper())});
}

namespace {

// The grids' rows of `source` (a FROM item of salary rows, or of work rows of their layout).
Recordset salary_rows_of(db::Connection& conn, const QString& source, const QList<SalaryHead>& arrear_heads,
                         const QString& where, const QList<Value>& params, int* shown)
{
  QStringList columns{QStringLiteral("mth AS \"Pay Month\""), QStringLiteral("salfrm AS \"From\""),
                      QStringLiteral("salto AS \"To\""), QStringLiteral("salmth AS \"Salary Month\"")};
  // A head gets a column only if the salary table has one of its name, compared in lower case;
  // others are left out without a message. With three heads of which two have columns, shown is 4
  // + 2 = 6.
  const QStringList existing = db::catalog::column_names(conn, kSalaryTable);
  for (const SalaryHead& h : arrear_heads)
    if (existing.contains(h.description.toLower()))
      columns << QStringLiteral("%1 AS %2").arg(h.description.toLower(), db::quote_identifier(h.print_name()));
  *shown = static_cast<int>(columns.size());
  // rowpos and spaid follow the counted columns, so the caller can read them without their being
  // among those shown.
  return Recordset::open(conn,
                         QStringLiteral("SELECT %1, rowpos, spaid FROM %2 WHERE %3 ORDER BY salmth, mth, rowpos")
                           .arg(columns.join(QStringLiteral(", ")), source, where),
                         ado::LockReadOnly, params);
}

} // namespace

Recordset arrear_salary_rows(db::Connection& conn, const QList<SalaryHead>& arrear_heads, const QString& where,
                             const QList<Value>& params, int* shown)
{
  return salary_rows_of(conn, documented_salary_rows_sql(QStringLiteral("s")), arrear_heads, where, params, shown);
}

Recordset arrear_work_rows(db::Connection& conn, const QList<SalaryHead>& arrear_heads, const QString& rows_json,
                           int* shown)
{
  // The JSON is read as rows of the salary table's type, so no work table is needed on this
  // connection. It takes $1, and the condition is simply true because all the given rows belong to
  // the arrear.
  return salary_rows_of(conn, QStringLiteral("json_populate_recordset(NULL::%1, $1::json) w").arg(kSalaryTable),
                        arrear_heads, QStringLiteral("true"), {Value(rows_json)}, shown);
}

QList<SalaryHead> arrear_grid_heads(db::Connection& conn, int company, const QDate& work_month)
{
  HeadFilter payable;
  payable.arrear_payable = true;
  return LOAD_SALARY_STRUCTURE(conn, company, work_month,
                               {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("D"), QStringLiteral("X")}, payable);
}
