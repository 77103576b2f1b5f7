#pragma once

#include "employees/employee.h"
#include "payroll/engine_month.h"
#include "payroll/salary_head.h"

#include <QDate>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

struct AppContext;

// Preparing an employee-month: the regular salary row with its period, header copies, fixed heads
// prorated by days, overtime and loan instalments, the statutory leave accrual and, where the
// company keeps day-by-day attendance, the completed day calendar and the leave-day columns.
// Everything of one employee goes to the database in one round trip; should a statement fail, the
// employee is done again statement by statement, each in a savepoint, so that the failing
// statement is passed over and the rest is still saved. The months are read under their locks and
// written under them (MonthData::lock_and_read), held until the caller's transaction ends: two
// workstations preparing the same employee-month take turns, and so do the preparation and
// whoever writes what it reads (a day's mark, the month's keyed data, a revision, a loan or its
// receipt), so that the month is prepared from what they saved or they wait until it is written.
// Messages are left to the caller.

struct PrepareResult {
  QString ecode;
  bool prepared = false;  // the month's row was saved
  QString problem;        // why not: no revision covers the employee in the month, or the row was refused
  QStringList skipped;    // statements passed over, with the database's message
};

// The employees' months as one batch, in `tx` (the caller's, which it commits): one round trip
// reads the lot under their locks, and the writing goes out as the employees are worked out, the
// server writing while the program works out the next. Should the writing fail, each employee is
// prepared again on their own as above, so that what fails is passed over and reported for the
// employee it belongs to. A result per employee: those active in the month in its order, then
// any code that names none (whose leave is accrued, and which no revision covers). The months of
// `recomputed`, which are computed again after this, take the loans' instalments due in them now
// even when they were computed before, so that a loan approved since is deducted.
QList<PrepareResult> prepare_batch(AppContext& ctx, MonthData& month, db::Transaction& tx, const QStringList& ecodes,
                                   const QList<SalaryHead>& heads, const QSet<QString>& recomputed = {});

// The month of DATE for one employee; false (after a warning) when no revision covers the
// employee in the month or the row could not be saved.
bool SET_EMPLOYEE_SALARY_RECORD(AppContext& ctx, const QString& ECODE, const QList<SalaryHead>& HEADS, const QDate& DATE);

// Completes the employee's day calendar of the month of DATE: every day without a row gets "WDO"
// on the weekdays of WDOFF, else "LOP".
void SET_EMPLOYEE_LEAVE(AppContext& ctx, const QString& ECODE, const QDate& DATE, const QString& WDOFF);

// What the user is told when another workstation kept the employee's month (preparing, computing
// or marking it) past the lock wait.
QString employee_month_held_message(const QString& ecode);
