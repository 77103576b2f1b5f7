#include "payroll/month_run.h"

#include "common/app_context.h"
#include "common/company_connection.h"
#include "common/messages.h"
#include "common/worker_context.h"
#include "employees/employee.h"
#include "payroll/month_batch.h"
#include "payroll/salary_lists.h"

#include <QDeadlineTimer>
#include <QSet>

#include <algorithm>
#include <atomic>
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

// What the run reads once. The layout lock is taken first: from then on the salary tables keep
// their layout, so the head lists and the month's layout read after it stay true for every batch.
struct RunData {
  std::optional<SalaryLayoutLock> layout;
  std::shared_ptr<const MonthLayout> month;
  BatchHeads heads;

  void load(AppContext& ctx, const QDate& date)
  {
    layout.reset();
    layout.emplace(ctx.CS_BRIMVALETTA);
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

// Reopens the workstation's company connection as the query executor does (asking the user
// whether to go on trying) and takes the run's lock again; false when it cannot be restored.
bool recover_workstation(AppContext& ctx, RunData& data, const QDate& date, const MonthRunOptions& options)
{
  data.layout.reset();
  QString reconnect;
  if (!OPEN_CONNECTION(ctx, ctx.CS_BRIMVALETTA, reconnect, {}, {}, {}, QDeadlineTimer(options.reconnect_for)))
    return false;
  try {
    data.load(ctx, date);
  } catch (const db::Error& e) {
    if (!e.connection_lost())
      throw;
    return false;
  }
  return true;
}

// A worker's own connection is made again without asking anyone, until the run is given up.
bool recover_worker(AppContext& ctx, const MonthRunOptions& options, const std::atomic<bool>& given_up)
{
  RetryPause pause{QDeadlineTimer(options.reconnect_for), &given_up};
  do {
    try {
      ctx.CS_BRIMVALETTA.reopen();
      return true;
    } catch (const db::Error&) {
      // Tried again after the pause, until the time is up.
    }
  } while (pause.wait());
  return false;
}

// Where the connection was lost for good: the batch and the step under way.
struct LostAt {
  QStringList codes;
  Step step;
};

// Every batch, shared out among the workers; the outcomes in batch order.
class BatchRun {
public:
  // The batches are `sizes` long, in the roster's order.
  BatchRun(AppContext& ctx, RunData& data, Workers& workers, const QDate& date, const MonthRunOptions& options,
           bool recalc, const QStringList& roster, const QList<qsizetype>& sizes)
    : ctx_(ctx),
      data_(data),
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
    work_.run(
      ctx_,
      [this](AppContext& ctx, WorkerContext* worker, qsizetype i) {
        if (worker)
          run(
            ctx, i, [this, &ctx] { return recover_worker(ctx, options_, given_up_); },
            [worker] { return worker->take_messages(); });
        else
          run(
            ctx, i, [this] { return recover_workstation(ctx_, data_, date_, options_); }, [] { return QStringList(); });
        done_ += static_cast<int>(starts_[i + 1] - starts_[i]);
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
  // The run stops where the connection was lost for good: no batch is begun after it, and the
  // other workers still trying to reconnect give up at once (the user may have said so).
  void stop(const QStringList& codes, Step step)
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    if (!lost_for_good_)
      lost_for_good_ = LostAt{codes, step};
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
        if (retried || given_up_ || !recover()) {
          outcome.problems << done.problems;
          stop(codes, step);
          break;
        }
        outcome.problems << QStringLiteral("The connection to the server was lost while working on %1; it was restored "
                                           "and the run went on")
                              .arg(employees_text(codes));
      }
    }
    outcome.problems << messages();
  }

  AppContext& ctx_;
  RunData& data_;
  const QDate date_;
  const MonthRunOptions& options_;
  const bool recalc_;
  const QStringList& roster_;
  QList<qsizetype> starts_; // where each batch begins in the roster, and the roster's end
  std::vector<BatchOutcome> outcomes_;
  SharedWork work_;
  std::mutex mutex_;
  std::optional<LostAt> lost_for_good_;
  std::atomic<bool> given_up_ = false;
  std::atomic<int> done_ = 0; // employees whose batch is over
  const int total_;
  bool cancelled_ = false;
};

QString stop_message(const MonthRunReport& report, Step step, const QStringList& codes)
{
  return QStringLiteral("The connection to the server was lost while %1 %2 and could not be restored. "
                        "Prepared %3 and computed %4 of %5 employees. Run the month again when the server is back.")
    .arg(step == Step::Prepare ? QStringLiteral("preparing") : QStringLiteral("computing"), employees_text(codes))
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
  RunData data;
  data.load(ctx, date);
  BatchRun run(ctx, data, workers, date, options, recalc, roster,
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
    report.problems << stop_message(report, lost->step, lost->codes);
  }
  if (options.show_problems && !report.problems.isEmpty())
    SHOW_MESSAGE(ctx, 1, report.problems.join(u'\n'), QStringLiteral("48"));
  return report;
}
