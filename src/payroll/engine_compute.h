#pragma once

#include "employees/employee.h"
#include "payroll/engine_evaluation.h"
#include "payroll/engine_month.h"
#include "payroll/salary_head.h"

#include <QDate>
#include <QList>
#include <QMap>
#include <QString>

#include <memory>

struct AppContext;

// Computing an employee-month on its regular row: the fixed rates of the revisions in force, the
// loss-of-pay proration, the formula heads, and the mark that the row is computed. The month is
// read under its lock (MonthData::lock_and_read), held until the caller's transaction ends, so that
// what another workstation saved before is what the computation sees and whatever it saves after
// waits until the month is written. The formulas are worked out by a statement that only reads
// (engine_evaluation.h); then one statement of the program writes the row once, by its key and only
// while the row is still as the computation read it: a row changed meanwhile by a writer that takes
// no lock is read again and computed afresh. A month it refuses keeps its amounts as they were, and
// is marked not computed (unless it is paid), so that no document reads it until it is computed
// again. A paid month is the record of the money that went out: it is never computed again, with
// recalculation or without. Formulas see the row as the computation has it, the heads worked out
// before them, and a keyed head left blank as 0; a procedure that a head calls and that reads the
// salary row from its table sees it as the table holds it (a month's run, which writes each row
// once, computed, leaves it as it was before the run). A month whose days hold fewer days of loss of pay than it does
// not pay (outside the employee's service, or without a salary revision) is not computed: its keyed days are never
// taken to mean other days, the clerk keys them again. The days outside the service and those no revision covers are no
// absence: a fixed head that pays the month and does not deduct loss of pay pays the days the month pays. A keyed head
// that deducts loss of pay is prorated from its figure as keyed (salary_row.h), which stays as it was keyed.

// The four head lists of a computation: basic, allowance, deduction, employer contribution.
struct HeadLists {
  QList<SalaryHead> a;
  QList<SalaryHead> b;
  QList<SalaryHead> d;
  QList<SalaryHead> x;
};

struct ComputeResult {
  enum class Status {
    Computed,
    LeftAlone,  // already computed, and recalculation not asked
    Paid,       // paid: kept as it was paid, whatever the recalculation (a change reaches it as an arrear)
    NotDefined, // no regular row for the month
    NoRevision, // no revision in force in the month
    Failed,     // nothing saved; the message names the head, its formula and the database's message
  };
  Status status = Status::Computed;
  QString message;
};

// What computing an employee-month comes to, before anything is written: its result when that is
// known without writing (`write` false), else the row's amounts worked out and how its formulas
// are worked out, then (work_out_formulas) everything the row is to be written with.
struct ComputePlan {
  ComputeResult result;
  bool write = false;
  int rowpos = 0;
  QString version; // of the row as read
  QMap<QString, Value> changes;
  QMap<QString, Value> after; // written with the formulas' values, which do not read it
  std::shared_ptr<const RowEvaluation> evaluation;
  QList<Value> parameters; // of the evaluation
};

// The computation of the employee's month on its regular row `regular` as the month holds it (none
// when it has none), read under the month's lock.
ComputePlan plan_compute(const AppContext& ctx, MonthData& m, const Employee& e, const RowValues* regular,
                         const HeadLists& heads, const QList<SalaryHead>& fixed_heads, bool recalc);

// The formulas of the plans that write, of the employees `ecodes` (one a plan), worked out in one
// round trip: a plan's `changes` then hold all its row is written with, or, when its formulas
// failed, its result says why and it writes nothing.
void work_out_formulas(db::Connection& conn, const QStringList& ecodes, QList<ComputePlan>& plans);

// The employees' months as one batch, in `tx` (the caller's, which it commits): one round trip
// reads the lot under their locks (in the preparation's transaction, their salary rows alone),
// one works out their formulas, and one writes them, each row once. Should the writing fail, each employee is computed
// again on their own, so that a failure is reported for the employee it belongs to and costs the others nothing. A result per
// code, in their order. `fixed_heads` are every fixed head of the company (FIX set), whatever
// their period. Messages are left to the caller.
QList<ComputeResult> compute_batch(AppContext& ctx, MonthData& month, db::Transaction& tx, const QStringList& ecodes,
                                   const HeadLists& heads, const QList<SalaryHead>& fixed_heads, bool recalc);

// Arrear mode, on the rows of the work table `table` (the salary rows' layout) whose SALMTH is the
// month of `m`: no paid-salary test, no revision lookup, the month's length from SALMTH, a
// leave-arrear ("L") row prorated by its own WRK and deducting nothing the month deducted already,
// and provident-fund heads that the month paid in full (`paid`, its regular row) not deducted
// again. The rows come as the arrear put them; a row already computed is left alone. Each row is
// one transaction.
ComputeResult compute_arrear_rows(AppContext& ctx, MonthData& m, const QString& table, const Employee& e,
                                  const HeadLists& heads, const RowValues& paid);

// Every fixed head of the company, in type and sequence order.
QList<SalaryHead> fixed_heads_of(db::Connection& conn, int company);

// Computes the employee's month of DATE and shows what went wrong, if anything.
ComputeResult CALCULATE_SALARY(AppContext& ctx, const Employee& EMP, const QDate& DATE, const QList<SalaryHead>& AHEADS,
                               const QList<SalaryHead>& BHEADS, const QList<SalaryHead>& DHEADS,
                               const QList<SalaryHead>& XHEADS, bool RECALC = false);
