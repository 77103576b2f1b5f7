#pragma once

#include <QDate>
#include <QStringList>

#include <chrono>

struct AppContext;

// The month's salary run without windows, as the salary slip run does it: every active regular
// employee's month is prepared, then computed. The employees go in batches (their data read once
// per batch for both steps, so that a month of any size runs in bounded memory), each batch
// prepared in one transaction and then computed in one; should a step fail, the batch's
// employees are done again one by one, so that a failing employee is
// reported once and the run goes on with the next one. Batches are shared out among workers, each
// on a connection of its own. A lost connection is restored the way the query executor restores
// it, tried again for a bounded time with a growing pause, and the run goes on where it was; when
// it cannot be restored the run stops and says how far it got.

struct MonthRunReport {
  int employees = 0;
  QStringList prepared; // the employees whose month was prepared, in the month's order
  QStringList computed; // the employees whose month was computed
  int left_alone = 0;   // already computed or paid, recalculation not asked
  QStringList problems; // one line per employee not prepared or not computed, and per statement passed over
  bool stopped = false; // the connection was lost for good: the month is unfinished
  int workers = 1;      // the connections the run worked on
};

struct MonthRunOptions {
  // Connections working at once: 0 takes the workstation's setting (payroll_workers), or one per
  // core when that is not set; never more than the server still accepts, nor than batches.
  int workers = 0;
  int batch = 250; // employees per batch at most; fewer when many workers share the run
  // How long a lost connection is tried again, with a growing pause between attempts, before the
  // run stops and says how far it got.
  std::chrono::milliseconds reconnect_for{std::chrono::minutes(2)};
};

// The sizes of the batches a run of `employees` takes, in order, for as many workers.
QList<qsizetype> month_batch_sizes(qsizetype employees, int most, int workers);

// The month of `date` for the signed-in company. Problems are also shown once at the end.
MonthRunReport run_salary_month(AppContext& ctx, const QDate& date, bool recalc, const MonthRunOptions& options = {});
