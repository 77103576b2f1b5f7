#pragma once

#include <QDate>
#include <QHash>
#include <QStringList>

#include <chrono>
#include <functional>
#include <optional>

struct AppContext;

// The month's salary run without windows, as the salary slip run does it: every active regular
// employee's month is prepared, then computed. The employees go in batches (so that a month of any
// size runs in bounded memory), each batch prepared and computed in one transaction under the
// locks of its employees' months, taken before anything of them is read; should a step fail, the
// batch's employees are done again one by one, so that a failing employee is reported once and
// the run goes on with the next one. A month computed again with recalculation takes the loans'
// instalments due in it now, a loan approved since its last computation included; a paid month is
// never computed again (a change to it is paid through the arrears). Batches are shared out among
// workers, each on a connection of its own, each holding the salary layout for the run while it
// works (RunLayout). A lost connection is restored the way the query executor restores it, tried
// again for a bounded time with a growing pause, and the run goes on where it was, the layout being
// held meanwhile by another of its connections (a run on one connection reads it again); when it
// cannot be restored, or the layout may have changed meanwhile, the run stops and says how far it
// got.

struct MonthRunReport {
  int employees = 0;
  QStringList prepared; // the employees whose month was prepared, in the month's order
  QStringList computed; // the employees whose month was computed
  int left_alone = 0;   // already computed, recalculation not asked
  QStringList paid;     // the employees whose month is paid: kept as it was paid, whatever the recalculation
  QStringList problems; // one line per employee not prepared or not computed, and per statement passed over
  QHash<QString, QString> refused; // the employees not prepared or not computed: their line of `problems`
  bool stopped = false; // the connection was lost for good: the month is unfinished
  bool cancelled = false; // stopped by the caller's progress: the month is unfinished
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
  // The employees whose months are run, some or all of those active_employee_codes() lists, in its
  // order; every one of them when not set.
  std::optional<QStringList> employees{};
  // Which of the employees prepared are computed as well; every one when not set.
  std::function<bool(const QString& ecode)> computes{};
  // Told on the workstation's thread, before each batch it takes and once the run is over, how
  // many employees' months are done of how many. Returning false stops the run: no batch is begun
  // after that, and those under way are finished.
  std::function<bool(int done, int total)> progress{};
  // False: the problems are left to the caller, which shows them with its own.
  bool show_problems = true;
};

// The sizes of the batches a run of `employees` takes, in order, for as many workers.
QList<qsizetype> month_batch_sizes(qsizetype employees, int most, int workers);

// The month of `date` for the signed-in company. Problems are also shown once at the end.
MonthRunReport run_salary_month(AppContext& ctx, const QDate& date, bool recalc, const MonthRunOptions& options = {});
