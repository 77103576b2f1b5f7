#pragma once

#include "employees/employee.h"
#include "payroll/engine_month.h"
#include "payroll/salary_head.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

struct AppContext;

// Preparing an employee-month: the regular salary row with its period, header copies, fixed heads
// prorated by days, overtime and loan instalments, the statutory leave accrual and, where the
// company keeps day-by-day attendance, the completed day calendar and the leave-day columns.
// Everything of one employee goes to the database in one round trip and one transaction; should a
// statement fail, the employee is done again statement by statement, each in a savepoint, so that
// the failing statement is passed over and the rest is still saved. Two workstations preparing the
// same employee-month take turns, and what the second writes holds whatever the first did: a day
// keeps one row, a type one accrual row, the month one regular row, and a row computed meanwhile
// keeps its amounts. The loans' balances are read under the lock a loan payment or receipt takes,
// held until what the month deducts is written. Messages are left to the caller.

struct PrepareResult {
  bool prepared = false;  // the month's row was saved
  QString problem;        // why not: no revision covers the employee in the month, or the row was refused
  QStringList skipped;    // statements passed over, with the database's message
};

PrepareResult prepare_employee(AppContext& ctx, MonthData& month, const Employee& e, const QList<SalaryHead>& heads);

// The employees' months as one batch: one transaction and one round trip for the lot. Should the
// batch fail, each employee is prepared again on their own as above, so that what fails is passed
// over and reported for the employee it belongs to. A result per employee, in their order.
QList<PrepareResult> prepare_batch(AppContext& ctx, MonthData& month, const QList<const Employee*>& employees,
                                   const QList<SalaryHead>& heads);

// The month of DATE for one employee; false (after a warning) when no revision covers the
// employee in the month or the row could not be saved.
bool SET_EMPLOYEE_SALARY_RECORD(AppContext& ctx, const QString& ECODE, const QList<SalaryHead>& HEADS, const QDate& DATE);

// Completes the employee's day calendar of the month of DATE: every day without a row gets "WDO"
// on the weekdays of WDOFF, else "LOP".
void SET_EMPLOYEE_LEAVE(AppContext& ctx, const QString& ECODE, const QDate& DATE, const QString& WDOFF);

// What the user is told when another workstation kept the employee's month (preparing, computing
// or marking it) past the lock wait.
QString employee_month_held_message(const QString& ecode);
