#pragma once

#include "employees/employee.h"
#include "payroll/engine_month.h"
#include "payroll/engine_sql.h"
#include "payroll/salary_head.h"

#include <QDate>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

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

// What an employee's preparation writes, worked out before any of it is written.
struct PreparationPlan {
  QString ecode;
  QList<Statement> statements; // in order, deletions included
  QSet<int> logged;            // the deletions, written to the work log before they run
  QList<Statement> accrual;    // the leave accrual, written before the statements
  bool no_revision = false;    // no revision covers the employee in the month: the accrual alone
  QList<DayRow> added_days;    // the day calendar's rows added, after the statements
  QList<RowWrite> recovered;   // the loans' recovered amounts, by their keys, with the days
  // The salary row, written last: the row kept (its key, and the row as read) or, with none, a
  // new row.
  QMap<QString, Value> row;
  std::optional<int> kept_row;
  RowValues kept;
  QStringList skipped;
};

// The batch's preparations, worked out into `plans` (appended, in the order of prepare_batch's
// results): the months read under their locks, and what each preparation writes sent to the
// server as soon as it is worked out, the server writing while the program works out the next —
// their salary rows too when `rows`, else left for the caller. `each` is told of each plan as it
// is made. True when the server took all of it; false when it refused any (nothing of it is
// kept: each plan is then written alone).
bool prepare_plans(AppContext& ctx, MonthData& month, db::Transaction& tx, const QStringList& ecodes,
                   const QList<SalaryHead>& heads, const QSet<QString>& recomputed, bool rows,
                   QList<PreparationPlan>& plans,
                   const std::function<void(const Employee&, const PreparationPlan&)>& each = {});

// Writes the plan in a savepoint of its own, within the preparation's transaction and under its
// locks, going on past each statement the server refuses; why the salary row's own statement
// failed, empty when it was saved.
QString write_alone(AppContext& ctx, PreparationPlan& plan);
// Writes the plan's salary row alone, in a savepoint; why it failed, empty when it was saved.
QString write_row_alone(AppContext& ctx, const PreparationPlan& plan);
// The salary row as the plan leaves it: the row kept, with the plan's values.
RowValues prepared_row(const PreparationPlan& plan);
// What came of the plan, its row's write having failed with `failure` (empty: it was saved).
PrepareResult result_of(const PreparationPlan& plan, const QString& failure);

// The statement that adds the regular salary rows `values` (a list a row, in the order of
// `columns`), in their order: a row whose month has a regular row already (added meanwhile) is not
// added. It yields the code of each employee whose row it added.
Statement add_salary_rows(const MonthData& month, const QStringList& columns, const QList<QList<Value>>& values);
// The statements that change the salary rows by their keys (update_rows), each yielding the keys
// of the rows it changed.
std::vector<Statement> change_salary_rows(const MonthData& month, const QList<RowWrite>& rows);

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
