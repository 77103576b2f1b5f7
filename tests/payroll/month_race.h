#pragma once

// Another workstation saves something an employee's month rests on while this workstation runs
// the month (prepares and computes it in one batch, as the salary slip run does), on two real
// connections, in one of two orders:
// - just before the run's first lock statement, before which the run reads nothing: the month is
//   worked out from what was saved;
// - once the run holds its locks (as its computation begins to write the month):
//   the save, on a thread of its own, waits for the run, which works the month out from what it
//   read.
#include "payroll/engine_fixture.h"
#include "payroll/month_run.h"
#include "support/poll_until.h"

#include <exception>
#include <functional>
#include <thread>

enum class SaveOrder { JustBefore, Behind };

inline const char* order_name(SaveOrder order)
{
  return order == SaveOrder::JustBefore ? "saved just before the run's lock" : "saved while the run holds the month";
}

// Runs the month of `date` on `run`'s connection alone, with `save` done by `clerk` in the order
// given. In the second order the save must be seen waiting for a lock before the run goes on; its
// failure, if any, is reported as the test's.
inline MonthRunReport run_with_save(AppContext& run, AppContext& clerk, db::Connection& watcher, const QDate& date,
                                    SaveOrder order, const std::function<void(AppContext&)>& save, bool recalc = false)
{
  int locks = 0;
  int reads = 0;
  bool waited = false;
  QString failure;
  std::thread behind;
  const auto saving = [&] {
    try {
      save(clerk);
    } catch (const std::exception& e) {
      failure = QString::fromUtf8(e.what());
    }
  };
  run.CS_BRIMVALETTA.set_fault_hook([&](const QString& sql) {
    if (sql.contains(QLatin1String("pg_advisory_xact_lock")) && ++locks == 1 && order == SaveOrder::JustBefore)
      saving();
    if (begins_step(sql) && ++reads == 2 && order == SaveOrder::Behind) {
      behind = std::thread(saving);
      waited = poll_until([&watcher] { return waiting_locks(watcher, QStringLiteral("advisory")) > 0; });
    }
  });
  MonthRunOptions options;
  options.workers = 1;
  const MonthRunReport report = run_salary_month(run, date, recalc, options);
  run.CS_BRIMVALETTA.set_fault_hook({});
  if (behind.joinable())
    behind.join();
  EXPECT_TRUE(failure.isEmpty()) << failure.toStdString();
  if (order == SaveOrder::Behind) {
    EXPECT_TRUE(waited) << "the save did not wait for the month's run";
  }
  EXPECT_GE(locks, 1);
  return report;
}

// A save tried in both orders, each time on an employee of its own (E1, E2, ...) that `given`
// makes ready: what the employee's month holds (as `probe` tells it) when the save comes first,
// when the run comes first (and the save after it), and after the month is run again.
struct RaceCase {
  const char* label;
  std::function<void(const QString& ecode)> given;
  std::function<void(AppContext& clerk, const QString& ecode)> save;
  const char* saved_first;
  const char* run_first;
  const char* run_again;
};

// Runs the month of `month` on the fixture's workstation against a clerk on another, for every
// case in both orders; after a save that waited the month is run again, with recalculation when
// `recalculate`.
inline void race_in_both_orders(ConnectedContext& c, const QDate& month, const QList<RaceCase>& cases,
                                const std::function<QString(const QString&)>& probe, bool recalculate)
{
  Workstation clerk(c);
  db::Connection watcher = c.database.connect();
  int n = 0;
  for (const RaceCase& k : cases)
    for (const SaveOrder order : {SaveOrder::JustBefore, SaveOrder::Behind}) {
      SCOPED_TRACE(std::string(k.label) + ", " + order_name(order));
      const QString code = QStringLiteral("E%1").arg(++n);
      k.given(code);
      const MonthRunReport r = run_with_save(c.ctx, clerk.ctx, watcher, month, order,
                                             [&](AppContext& ctx) { k.save(ctx, code); });
      EXPECT_TRUE(r.problems.isEmpty()) << r.problems.join(u'\n').toStdString();
      EXPECT_EQ(probe(code), QString::fromLatin1(order == SaveOrder::JustBefore ? k.saved_first : k.run_first));
      if (order == SaveOrder::Behind) {
        run_salary_month(c.ctx, month, recalculate);
        EXPECT_EQ(probe(code), QString::fromLatin1(k.run_again));
      }
    }
}
