#pragma once

#include "payroll/engine_compute.h"
#include "payroll/engine_prepare.h"

#include <QList>
#include <QStringList>

#include <functional>

// One batch of a month's run: the employees' months read once under their locks, prepared and
// computed in the program, and each salary row written once, as computed (or as prepared, for a
// month the run does not compute or whose computation is refused). What the preparations write
// besides the rows (days added and removed, leave accruals, loans' recovered amounts) goes to the
// server while the program works out the next employees; then one statement works out every
// formula of the batch, and one round trip writes the rows. All or nothing as the two steps were:
// should the server refuse any of it, the employees are done again one by one, each prepared and
// its row written alone, then computed (compute_batch), so that what fails is told for its
// employee alone; a row changed meanwhile on another workstation is done the same way.

struct BatchHeads {
  QList<SalaryHead> prepare; // the preparation's: basic, allowance and reimbursement heads, and loans
  HeadLists compute;
  QList<SalaryHead> fixed; // every fixed head of the company
};

struct MonthBatch {
  QList<PrepareResult> prepared; // as prepare_batch gives them
  QStringList to_compute;        // those prepared whose months are computed, in that order
  QList<ComputeResult> computed; // one per code of `to_compute`
};

// The batch of `ecodes` in `tx` (the caller's, which it commits). `computes` says which of those
// prepared are computed (every one when not set); those computed again with `recalc` take the
// loans' instalments due now. `computing` is told as the computation begins.
MonthBatch prepare_and_compute_batch(AppContext& ctx, MonthData& month, db::Transaction& tx, const QStringList& ecodes,
                                     const BatchHeads& heads, bool recalc,
                                     const std::function<bool(const QString& ecode)>& computes,
                                     const std::function<void()>& computing);
