#include "payroll/month_run.h"

#include "common/app_context.h"
#include "common/company_connection.h"
#include "common/messages.h"
#include "common/worker_context.h"
#include "employees/employee.h"
#include "payroll/month_batch.h"
#include "payroll/run_layout.h"
#include "payroll/salary_lists.h"

#include <QDeadlineTimer>
#include <QSet>

#include <algorithm>
#include <atomic>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

namespace {

// Employees whose months all the workers of a run hold at once, and the fewest a batch takes. With
// four workers (and the workstation's own connection) a batch holds 150 employees, against one
// connection's 250: a few more batches' fixed costs (their reads of the month, their commits), so
// that a month of 100,000 employees on four workers stays within 100 MB.
constexpr qsizetype kEmployeesAtOnce = 750;
constexpr qsizetype kSmallestBatch = 25;

QList<SalaryHead> heads_of(AppContext& ctx, const QDate& date, const QStringList& types, const QStringList& natures = {})
{
  return LOAD_SALARY_STRUCTURE(ctx.CS_BRIMVALETTA, ctx.mCOMPANY_NUMBER, date, types, {}, natures);
}

// What the run reads once, under the layout lock the workstation's connection holds: while the
// run holds it (RunLayout) the salary tables keep their layout, so the head lists and the month's
// layout stay true for every batch. The workers read it as it stands; it is read again only by a
// run on the workstation's connection alone, which no other thread reads.
struct RunData {
  std::shared_ptr<const MonthLayout> month;
  BatchHeads heads;

  void load(AppContext& ctx, const QDate& date)
  {
    month = MonthLayout::read(ctx, MonthFrame::of(date));
    heads.prepare = heads_of(ctx, date, {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")},
                             {QStringLiteral("Loan")});
    heads.compute = {heads_of(ctx, date, {QStringLiteral("A")}), heads_of(ctx, date, {QStringLiteral("B")}),
                     heads_of(ctx, date, {QStringLiteral("D")}), heads_of(ctx, date, {QStringLiteral("X")})};
    heads.fixed = fixed_heads_of(ctx.CS_BRIMVALETTA, ctx.mCOMPANY_NUMBER);
  }
};

enum class Step { Prepare, Compute };

// What came of one batch.
struct BatchOutcome {
  QStringList prepared;
  QStringList computed;
  int left_alone = 0;
  QStringList paid;
  QStringList problems;
  QHash<QString, QString> refused;
};

QString employees_text(const QStringList& codes)
{
  return codes.size() == 1 ? QStringLiteral("the salary of ") + codes.first()
                           : QStringLiteral("the salaries of %1 to %2").arg(codes.first(), codes.last());
}

// Both steps over one batch on the worker's connection, in one transaction: the employees' months
// are read under their locks, prepared and computed, and nothing saved meanwhile on another
// workstation (a day's mark, say) comes between the two. `step` follows the step under way, so
// that it is known when the connection is lost.
void run_batch(AppContext& ctx, const RunData& data, const QDate& date, const QStringList& codes, bool recalc,
               const std::function<bool(const QString&)>& computes, Step& step, BatchOutcome& outcome)
{
  step = Step::Prepare;
  MonthData month(ctx, date, data.month);
  db::Transaction tx(ctx.CS_BRIMVALETTA, db::Transaction::Begin::with_first_statement);
  // The outcome names each employee by the roster's own copy of the code: a month of many
  // employees then holds each code once, however many lists name it.
  const QSet<QString> roster(codes.cbegin(), codes.cend());
  const auto code_of = [&roster](const QString& ecode) {
    const auto it = roster.constFind(ecode);
    return it == roster.cend() ? ecode : *it;
  };
  const MonthBatch batch = prepare_and_compute_batch(ctx, month, tx, codes, data.heads, recalc, computes,
                                                     [&step] { step = Step::Compute; });
  for (const PrepareResult& r : batch.prepared) {
    outcome.problems << r.skipped;
    if (r.prepared) {
      outcome.prepared << code_of(r.ecode);
    } else {
      outcome.problems << r.problem;
      outcome.refused.insert(code_of(r.ecode), r.problem);
    }
  }
  for (qsizetype i = 0; i < batch.computed.size(); ++i) {
    const QString code = code_of(batch.to_compute[i]);
    switch (batch.computed[i].status) {
    case ComputeResult::Status::Computed:
      outcome.computed << code;
      break;
    case ComputeResult::Status::LeftAlone: ++outcome.left_alone; break;
    case ComputeResult::Status::Paid:
      outcome.paid << code;
      break;
    default:
      outcome.problems << batch.computed[i].message;
      outcome.refused.insert(code, batch.computed[i].message);
      break;
    }
  }
  tx.commit();
}

// What came of a connection's recovery after its session was lost.
enum class Recovery {
  Restored,   // the run goes on
  Lost,       // the connection could not be made again
  LayoutLost, // made again, but no session of the run held the layout meanwhile: it may have changed
};

// Reopens the workstation's company connection as the query executor does (asking the user
// whether to go on trying) and takes the run's layout lock again. A run on this connection alone
// that finds the layout not held meanwhile reads it again under its lock.
Recovery recover_workstation(AppContext& ctx, RunLayout& held, std::optional<SalaryLayoutLock>& lock, bool alone,
                             RunData& data, const QDate& date, const MonthRunOptions& options)
{
  lock.reset();
  QString reconnect;
  if (!OPEN_CONNECTION(ctx, ctx.CS_BRIMVALETTA, reconnect, {}, {}, {}, QDeadlineTimer(options.reconnect_for)))
    return Recovery::Lost;
  try {
    if (held.take(ctx.CS_BRIMVALETTA, lock))
      return Recovery::Restored;
    if (!alone)
      return Recovery::LayoutLost;
    lock.emplace(ctx.CS_BRIMVALETTA);
    data.load(ctx, date);
    held.read_again_by(ctx.CS_BRIMVALETTA);
  } catch (const db::Error& e) {
    if (!e.connection_lost())
      throw;
    return Recovery::Lost;
  }
  return Recovery::Restored;
}

// A worker's own connection is made again without asking anyone, until the run is given up, and
// takes the run's layout lock again.
Recovery recover_worker(AppContext& ctx, RunLayout& held, std::optional<SalaryLayoutLock>& lock,
                        const MonthRunOptions& options, const std::atomic<bool>& given_up)
{
  lock.reset();
  RetryPause pause{QDeadlineTimer(options.reconnect_for), &given_up};
  do {
    try {
      ctx.CS_BRIMVALETTA.reopen();
      return held.take(ctx.CS_BRIMVALETTA, lock) ? Recovery::Restored : Recovery::LayoutLost;
    } catch (const db::Error&) {
      // Tried again after the pause, until the time is up.
    }
  } while (pause.wait());
  return Recovery::Lost;
}

// Where the run stopped for a connection lost: the batch and the step under way (no batch when a
// worker could not take the layout as it began), and why it did not go on.
struct LostAt {
  QStringList codes;
  Step step;
  Recovery why;
};

// Every batch, shared out among the workers; the outcomes in batch order.
class BatchRun {
public:
  // The batches are `sizes` long, in the roster's order. The workstation's connection holds the
  // layout in `layout` for the run, as `held` has it.
  BatchRun(AppContext& ctx, RunData& data, std::optional<SalaryLayoutLock>& layout, RunLayout& held, Workers& workers,
           const QDate& date, const MonthRunOptions& options, bool recalc, const QStringList& roster,
           const QList<qsizetype>& sizes)
    : ctx_(ctx),
      data_(data),
      layout_(layout),
      held_(held),
      alone_(workers.planned() == 0),
      date_(date),
      options_(options),
      recalc_(recalc),
      roster_(roster),
      outcomes_(static_cast<size_t>(sizes.size())),
      work_(workers, sizes.size()),
      total_(static_cast<int>(roster.size()))
  {
    qsizetype from = 0;
    for (const qsizetype size : sizes) {
      starts_ << from;
      from += size;
    }
    starts_ << from;
  }

  // Runs the batches; where the connection was lost for good, if it was.
  std::optional<LostAt> go()
  {
    work_.run_shares(
      ctx_,
      [this](AppContext& ctx, WorkerContext* worker, const SharedWork::Next& next) {
        if (worker)
          worker_share(ctx, *worker, next);
        else
          workstation_share(next);
      },
      [this] {
        cancelled_ = !told();
        return !cancelled_;
      });
    return lost_for_good_;
  }

  // Tells the caller's progress how far the run got; false when the caller stops it.
  bool told() const { return !options_.progress || options_.progress(done_, total_); }
  bool cancelled() const { return cancelled_; }

  // The outcomes, taken from the run.
  std::vector<BatchOutcome> take_outcomes() { return std::move(outcomes_); }

private:
  void workstation_share(const SharedWork::Next& next)
  {
    while (const std::optional<qsizetype> i = next())
      run(
        ctx_, *i, [this] { return recover_workstation(ctx_, held_, layout_, alone_, data_, date_, options_); },
        [] { return QStringList(); });
  }

  // A worker holds the layout for the run on its own connection from its beginning, while another
  // connection of the run holds it, to the run's end: a worker done with its share still holds it
  // for those still at work, whose connections may be lost.
  void worker_share(AppContext& ctx, WorkerContext& worker, const SharedWork::Next& next)
  {
    std::optional<SalaryLayoutLock>& layout = worker_layout();
    const auto recover = [&] { return recover_worker(ctx, held_, layout, options_, given_up_); };
    Recovery begun = Recovery::Restored;
    try {
      if (!held_.take(ctx.CS_BRIMVALETTA, layout))
        begun = Recovery::LayoutLost;
    } catch (const db::Error& e) {
      if (!e.connection_lost())
        throw;
      begun = recover();
    }
    if (begun != Recovery::Restored) {
      stop({}, Step::Prepare, begun);
      return;
    }
    while (const std::optional<qsizetype> i = next())
      run(ctx, *i, recover, [&worker] { return worker.take_messages(); });
  }

  // A worker's hold of the layout, let go when the run is over (its threads ended, the workers'
  // connections still open).
  std::optional<SalaryLayoutLock>& worker_layout()
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    return workers_layouts_.emplace_back();
  }

  // The run stops where the connection was lost for good: no batch is begun after it, and the
  // other workers still trying to reconnect give up at once (the user may have said so).
  void stop(const QStringList& codes, Step step, Recovery why)
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    if (!lost_for_good_)
      lost_for_good_ = LostAt{codes, step, why};
    work_.stop();
    given_up_ = true;
  }

  template <typename Recover, typename Messages>
  void run(AppContext& ctx, qsizetype i, Recover recover, Messages messages)
  {
    const QStringList codes = roster_.mid(starts_[i], starts_[i + 1] - starts_[i]);
    BatchOutcome& outcome = outcomes_[static_cast<size_t>(i)];
    Step step = Step::Prepare;
    for (bool retried = false;; retried = true) {
      BatchOutcome done;
      try {
        run_batch(ctx, data_, date_, codes, recalc_, options_.computes, step, done);
        outcome.prepared = done.prepared;
        outcome.computed = done.computed;
        outcome.left_alone = done.left_alone;
        outcome.paid = done.paid;
        outcome.problems << done.problems;
        outcome.refused = done.refused;
        break;
      } catch (const db::Error& x) {
        if (!x.connection_lost())
          throw;
        // The batch was one transaction, which the server rolled back: nothing of it is kept.
        const Recovery recovered = retried || given_up_ ? Recovery::Lost : recover();
        if (recovered != Recovery::Restored) {
          outcome.problems << done.problems;
          stop(codes, step, recovered);
          break;
        }
        outcome.problems << QStringLiteral("The connection to the server was lost while working on %1; it was restored "
                                           "and the run went on")
                              .arg(employees_text(codes));
      }
    }
    outcome.problems << messages();
    done_ += static_cast<int>(codes.size());
  }

  AppContext& ctx_;
  RunData& data_;
  std::optional<SalaryLayoutLock>& layout_;
  RunLayout& held_;
  const bool alone_; // the workstation's connection is the run's only one
  const QDate date_;
  const MonthRunOptions& options_;
  const bool recalc_;
  const QStringList& roster_;
  QList<qsizetype> starts_; // where each batch begins in the roster, and the roster's end
  std::vector<BatchOutcome> outcomes_;
  SharedWork work_;
  std::mutex mutex_;
  std::deque<std::optional<SalaryLayoutLock>> workers_layouts_; // which stay where they are as more come
  std::optional<LostAt> lost_for_good_;
  std::atomic<bool> given_up_ = false;
  std::atomic<int> done_ = 0; // employees whose batch is over
  const int total_;
  bool cancelled_ = false;
};

QString stop_message(const MonthRunReport& report, const LostAt& lost)
{
  QString lost_while = QStringLiteral("The connection to the server was lost");
  if (!lost.codes.isEmpty())
    lost_while += QStringLiteral(" while %1 %2")
                    .arg(lost.step == Step::Prepare ? QStringLiteral("preparing") : QStringLiteral("computing"),
                         employees_text(lost.codes));
  const QString why = lost.why == Recovery::LayoutLost ? QStringLiteral(
                        ". It was made again, but no connection of the run held the salary heads and leave types "
                        "meanwhile, so they may have changed: the run stopped there.")
                                                       : QStringLiteral(" and could not be restored.");
  return lost_while + why
         + QStringLiteral(" Prepared %1 and computed %2 of %3 employees. Run the month again when the server is back.")
             .arg(report.prepared.size())
             .arg(report.computed.size())
             .arg(report.employees);
}

} // namespace

QList<qsizetype> month_batch_sizes(qsizetype employees, int most, int workers)
{
  workers = std::max(workers, 1);
  // Each worker holds its batch's month in memory: the more workers, the smaller their batches,
  // so that the run takes about the same memory however many work at once.
  const qsizetype largest = std::min<qsizetype>(std::max(most, 1), std::max(kSmallestBatch, kEmployeesAtOnce / workers));
  const qsizetype smallest = std::min(kSmallestBatch, largest);
  QList<qsizetype> sizes;
  for (qsizetype left = employees; left > 0;) {
    // Towards the end the batches shrink, so that the workers finish about together rather than
    // all waiting on whoever took the last large batch: each takes an even share of what is left
    // among the workers, no less, as every batch has its fixed costs (its reads of the month, its
    // round trips and commits) and a smaller one pays them for fewer employees.
    const qsizetype size = workers == 1 ? largest : std::clamp(left / workers, smallest, largest);
    sizes << std::min(size, left);
    left -= sizes.last();
  }
  return sizes;
}

MonthRunReport run_salary_month(AppContext& ctx, const QDate& date, bool recalc, const MonthRunOptions& options)
{
  MonthRunReport report;
  const QStringList roster = options.employees ? *options.employees
                                               : active_employee_codes(ctx.CS_BRIMVALETTA, ctx.mCOMPANY_NUMBER, date);
  report.employees = static_cast<int>(roster.size());
  const int most = std::max(options.batch, 1);
  // The other workers' connections are made while the workstation reads what the run reads once.
  Workers workers(ctx, options.workers, ctx.settings.payroll_workers, (roster.size() + most - 1) / most);
  // The layout lock is taken first: from then on the salary tables keep their layout.
  std::optional<SalaryLayoutLock> layout(std::in_place, ctx.CS_BRIMVALETTA);
  RunData data;
  data.load(ctx, date);
  RunLayout held(ctx.CS_BRIMVALETTA);
  BatchRun run(ctx, data, layout, held, workers, date, options, recalc, roster,
               month_batch_sizes(roster.size(), most, workers.planned() + 1));
  const std::optional<LostAt> lost = run.go();
  report.cancelled = run.cancelled();
  if (!report.cancelled)
    run.told();
  report.workers = workers.count();
  // Each batch's lists are let go as soon as the report holds them.
  report.prepared.reserve(roster.size());
  report.computed.reserve(roster.size());
  for (BatchOutcome& o : run.take_outcomes()) {
    report.prepared << std::exchange(o.prepared, {});
    report.computed << std::exchange(o.computed, {});
    report.left_alone += o.left_alone;
    report.paid << std::exchange(o.paid, {});
    report.problems << std::exchange(o.problems, {});
    report.refused.insert(std::exchange(o.refused, {}));
  }
  if (lost) {
    report.stopped = true;
    report.problems << stop_message(report, *lost);
  }
  if (options.show_problems && !report.problems.isEmpty())
    SHOW_MESSAGE(ctx, 1, report.problems.join(u'\n'), QStringLiteral("48"));
  return report;
}
