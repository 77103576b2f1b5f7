#pragma once

#include "db/recordset.h"
#include "employees/employee.h"
#include "payroll/salary_head.h"

#include <QDate>
#include <QList>
#include <QString>

// What the arrear window lists: its employees, their recorded arrears and the salary rows of an
// arrear, each grid's shown columns first.

// The employees in service in the month, casual workers included, by name.
QList<Employee> arrear_employees(db::Connection& conn, int company, const QDate& month);

// The employee's recorded arrears: type, start, end and month paid shown, the key after them.
inline constexpr int kArrearListShownColumns = 4;
Recordset arrear_list(db::Connection& conn, int company, const QString& ecode);

// Salary rows that reach a document (payroll/documented_salary.h) for an arrear's grids: the months
// and period shown, then the arrear heads (their full-month columns hidden); `where` over the rows'
// columns with its parameters. `shown` receives the number of shown columns.
Recordset arrear_salary_rows(db::Connection& conn, const QList<SalaryHead>& arrear_heads, const QString& where,
                             const QList<Value>& params, int* shown);

// The same for an arrear's work rows, given as ArrearWorkTable::rows_json gives them.
Recordset arrear_work_rows(db::Connection& conn, const QList<SalaryHead>& arrear_heads, const QString& rows_json,
                           int* shown);

// The arrear heads of the work month: types A, B, D and X payable in arrears.
QList<SalaryHead> arrear_grid_heads(db::Connection& conn, int company, const QDate& work_month);
