// Prepares and computes one month of a generated company (5,000 employees unless BENCH_EMPLOYEES
// says otherwise) through the payroll engine's month run on one connection, the same month by
// hand-written set-based SQL (the floor) and through the engine on workers, each on its own copy
// of the company; times what the run wrote, written by plain set statements after the month's
// inputs read once (the read-and-write bound, the write bound its writes alone) and, as a control
// for a small company, what the engine's work gains on as many cores as workers when each engine
// has a copy of the company to itself. All of them take turns three times in the same run, and
// every round's months are checked: the engine's and the workers' rows against an independent
// computation for a sample of employees and against the floor's for every employee, and every
// database outside the month's rows against the company as generated; any difference fails the
// benchmark. Prints each round's times with the load and the share of the wall time the program
// and the server worked, employees per second, round trips, the ratios to the floor and to the
// bounds, the speed-up of the workers against the control, the peak memory of each round and of
// the whole process, and ends with one line per aim.
#include "aims.h"
#include "bench_database.h"
#include "bench_company.h"
#include "bench_main.h"
#include "machine_parallelism.h"
#include "memory_sampler.h"
#include "work_shares.h"
#include "company.h"
#include "database_digest.h"
#include "month_digest.h"
#include "reference.h"
#include "set_based.h"
#include "write_bound.h"

#include "common/app_context.h"
#include "common/services.h"
#include "payroll/month_run.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>

#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <thread>
#include <vector>

namespace {

struct EngineRun {
  MonthRunReport report; // without its lists of codes, counted in `prepared` and `computed`
  qsizetype prepared = 0, computed = 0;
  bench::WorkShares work; // the wall time, and the processor time of the program and the server
  double seconds = 0;
  long long round_trips = 0;
};

EngineRun run_engine(const char* conninfo, const QString& dbname, int workers, const bench::ServerProcesses& server)
{
  const std::unique_ptr<AppContext> ctx =
    bench::company_context(conninfo, dbname, {1, QDate(2024, 4, 1), QDate(2025, 3, 31), bench::kMonth, QString()});
  EngineRun run;
  const long long trips = ctx->CS_BRIMVALETTA.round_trips();
  const bench::WorkClock clock(server);
  run.report = run_salary_month(*ctx, bench::kMonth, false, MonthRunOptions{workers, MonthRunOptions{}.batch});
  run.work = clock.stop();
  run.seconds = run.work.seconds;
  run.round_trips = ctx->CS_BRIMVALETTA.round_trips() - trips;
  // Only their counts are checked: the runs kept for the figures hold no list of the company (a
  // list cleared keeps its block, 2.4 MB for 100,000 codes, so they are let go whole).
  run.prepared = run.report.prepared.size();
  run.computed = run.report.computed.size();
  run.report.prepared = QStringList();
  run.report.computed = QStringList();
  return run;
}

// The run's own checks: no problem reported, every employee prepared and computed.
bool run_checks(const EngineRun& run)
{
  bool ok = bench::report_problems("the engine's run reported problems", run.report.problems);
  if (run.prepared != run.report.employees || run.computed != run.report.employees)
    ok = bench::report_problems("not every employee was prepared and computed",
                         {QStringLiteral("%1 prepared, %2 computed of %3")
                            .arg(run.prepared)
                            .arg(run.computed)
                            .arg(run.report.employees)});
  return ok;
}

void copy_database(db::Connection& server, const QString& name, const QString& from)
{
  server.exec(QStringLiteral("CREATE DATABASE %1 TEMPLATE %2").arg(name, from));
}

void drop_database(db::Connection& server, const QString& name)
{
  server.exec(QStringLiteral("DROP DATABASE ") + name);
}

// The largest company the control below copies once for each engine.
constexpr int kLargestCompanyApart = 10000;

// The aims. Within a batch the program and the server mostly take turns (the batch is read, worked
// out, its formulas worked out by the server, its rows written), but for what the preparations
// write besides the rows, which the server writes while the program works on: on a busy machine
// the two wait longer for a core each time one hands over to the other. The workers' speed-up is
// judged from a company of 5,000 employees up, where each worker has batches enough to share.
constexpr double kMostTimesTheFloorQuiet = 1.5;
constexpr double kMostTimesTheFloorBusy = 2;
constexpr double kMostTimesTheReadAndWriteBound = 6;
constexpr int kAimedWorkers = 4;
constexpr int kLeastEmployeesForTheSpeedUp = 5000;
constexpr double kLeastSpeedUpOfFour = 3;
constexpr double kLeastShareOfTheControl = 0.9;
constexpr double kMostMegabytes = 90;

// The same month run on one connection each by `engines` engines at once, every one on a copy of
// the company of its own, against one such run alone: the work the machine gives this workload on
// as many cores when nothing in the database is shared. Every run must prepare and compute every
// employee.
struct ApartTimes {
  double alone = 0;
  double at_once = 0; // the slowest of the engines
  bool ok = true;
};

ApartTimes run_apart(const char* conninfo, db::Connection& server, const bench::ServerProcesses& processes,
                     const QString& company, int engines)
{
  const auto name = [&company](int i) { return QStringLiteral("%1_apart%2").arg(company).arg(i); };
  ApartTimes times;
  for (int i = 0; i <= engines; ++i)
    copy_database(server, name(i), company);
  const EngineRun alone = run_engine(conninfo, name(engines), 1, processes);
  times.ok = run_checks(alone);
  times.alone = alone.seconds;
  std::vector<EngineRun> runs(static_cast<size_t>(engines));
  std::vector<std::thread> threads;
  for (int i = 0; i < engines; ++i)
    threads.emplace_back([&, i] { runs[static_cast<size_t>(i)] = run_engine(conninfo, name(i), 1, processes); });
  for (std::thread& t : threads)
    t.join();
  for (const EngineRun& r : runs) {
    times.ok = run_checks(r) && times.ok;
    times.at_once = std::max(times.at_once, r.seconds);
  }
  for (int i = 0; i <= engines; ++i)
    drop_database(server, name(i));
  return times;
}

// Nothing outside the month's rows changed in the database.
bool outside_unchanged(const char* conninfo, const QString& dbname, const bench::DatabaseDigest& before, const QDateTime& since)
{
  db::Connection conn = bench::open_database(conninfo, dbname);
  return bench::report_problems(qPrintable(QStringLiteral("rows outside the month changed in %1").arg(dbname)),
                         bench::compare_outside(before, bench::digest_outside_month(conn, since)));
}

// What a round left, checked: the engine's rows against the independent computation for the
// sample, the engine's and the workers' months against the floor's for every employee, and every
// database outside the month's rows against the company as generated.
struct RoundDatabases {
  QString engine;
  QString floor;
  QString workers;
};

bool round_checks(const char* conninfo, const RoundDatabases& round, const QList<bench::SampleEmployee>& sample,
                  const bench::DatabaseDigest& before, const QDateTime& since)
{
  db::Connection engine = bench::open_database(conninfo, round.engine);
  db::Connection parallel = bench::open_database(conninfo, round.workers);
  db::Connection floor = bench::open_database(conninfo, round.floor);
  bool ok = bench::report_problems(
    QStringLiteral("the engine's rows in %1 differ from the independent computation").arg(round.engine),
    bench::differences(engine, sample));
  ok = bench::report_problems(
         QStringLiteral("the workers' rows in %1 differ from the independent computation").arg(round.workers),
         bench::differences(parallel, sample))
       && ok;
  const bench::MonthDigest floor_month = bench::digest_month(floor);
  ok = bench::report_problems(
         QStringLiteral("the engine's month in %1 (left) differs from the floor's (right)").arg(round.engine),
         bench::compare_months(engine, bench::digest_month(engine), floor, floor_month))
       && ok;
  ok = bench::report_problems(
         QStringLiteral("the workers' month in %1 (left) differs from the floor's (right)").arg(round.workers),
         bench::compare_months(parallel, bench::digest_month(parallel), floor, floor_month))
       && ok;
  for (const QString& db : {round.engine, round.workers, round.floor})
    ok = outside_unchanged(conninfo, db, before, since) && ok;
  return ok;
}

} // namespace

int run(int argc, char** argv)
{
  const char* conninfo = argc > 1 ? argv[1] : "dbname=postgres";
  const int employees = qEnvironmentVariableIsSet("BENCH_EMPLOYEES") ? qEnvironmentVariableIntValue("BENCH_EMPLOYEES") : 5000;
  db::Connection server;
  server.open(QStringLiteral("BENCH"), parse_conninfo(conninfo), {}, {});
  const bench::ServerProcesses processes(server);
  std::printf("server: %s, fsync %s, synchronous_commit %s, full_page_writes %s; load average %s\n",
              qPrintable(server.server_version()), qPrintable(server.exec(QStringLiteral("SHOW fsync")).text(0, 0)),
              qPrintable(server.exec(QStringLiteral("SHOW synchronous_commit")).text(0, 0)),
              qPrintable(server.exec(QStringLiteral("SHOW full_page_writes")).text(0, 0)), qPrintable(bench::load_average()));

  // The company is generated once; every run works on a copy of it.
  bench::BenchDatabase base(conninfo, QStringLiteral("bench_payroll"));
  const QString engine_db = base.name() + QStringLiteral("_engine"), floor_db = base.name() + QStringLiteral("_floor");
  const QString workers_db = base.name() + QStringLiteral("_workers"), bound_db = base.name() + QStringLiteral("_bound");
  const int workers = qEnvironmentVariableIsSet("BENCH_WORKERS") ? qEnvironmentVariableIntValue("BENCH_WORKERS") : 4;
  QElapsedTimer t;
  t.start();
  const QList<SalaryHead> heads = bench::create_company(base.ctx, employees);
  QStringList fixed;
  for (const SalaryHead& h : heads)
    if (h.fix)
      fixed << h.description;
  const QList<bench::SampleEmployee> sample = bench::read_sample(base.ctx.CS_BRIMVALETTA,
                                                                 bench::sample_numbers(employees), fixed);
  const QDateTime since = base.ctx.CS_BRIMVALETTA.exec(QStringLiteral("SELECT LOCALTIMESTAMP(0)")).value(0, 0).toDateTime();
  const bench::DatabaseDigest before = bench::digest_outside_month(base.ctx.CS_BRIMVALETTA, since);
  std::printf("company: %d employees, %lld heads, generated in %.1f s\n", employees,
              static_cast<long long>(heads.size()), static_cast<double>(t.elapsed()) / 1000.0);
  base.ctx.CS_BRIMVALETTA.close();
  auto copy = [&](const QString& name, const QString& from) { copy_database(server, name, from); };
  auto drop = [&](const QString& name) { drop_database(server, name); };
  const QStringList floor_statements = bench::set_based_month(heads);
  bool ok = true;

  // Each round: the engine on one connection, the floor and the engine on the workers, each on a
  // copy of its own, then the bounds of what the engine read and wrote and, for a small company,
  // the workload apart. They take turns three times; each ratio is taken within its round, so that
  // its two sides ran in the same spell of the machine, and judged on the median of the rounds
  // (the least time of each is printed for the rates). Every round's months are checked.
  EngineRun one, many;
  bench::WorkShares floor_least;
  bench::WriteBound bound_least;
  bench::RoundRatios to_floor(QStringLiteral("engine on one connection against the floor"),
                              bench::BusyMachine::asked() ? kMostTimesTheFloorBusy : kMostTimesTheFloorQuiet,
                              bench::AimSide::AtMost);
  bench::RoundRatios to_bound(QStringLiteral("engine on one connection against the read-and-write bound"),
                              kMostTimesTheReadAndWriteBound, bench::AimSide::AtMost);
  bench::RoundRatios to_writes(QStringLiteral("engine on one connection against the write bound"));
  bench::RoundRatios speed_ups(QStringLiteral("speed-up of %1 workers over one connection").arg(workers),
                               kLeastSpeedUpOfFour, bench::AimSide::AtLeast);
  bench::RoundRatios shares(QStringLiteral("the workers' speed-up as a share of the workload apart"),
                            100 * kLeastShareOfTheControl, bench::AimSide::AtLeast, QStringLiteral("%"), 0);
  const double before_runs = bench::peak_megabytes();
  double peak_one = 0;
  const bool apart_run = employees <= kLargestCompanyApart;
  for (int round = 0; round < 3; ++round) {
    // What the generator or the last round's checks let go is given back to the system first. The
    // allocator keeps freed memory in its pools, and a workstation's month run does not follow
    // these checks: left there, each round's runs would be measured on the checks' leftovers.
    malloc_trim(0);
    // The most the whole process holds in the round, its checks included: the process's own peak
    // cannot be taken again round by round without erasing it.
    const bench::MemorySampler held;
    const QString suffix = round == 0 ? QString() : QString::number(round);
    const RoundDatabases dbs{engine_db + suffix, floor_db + suffix, workers_db + suffix};
    for (const QString& name : {dbs.engine, dbs.floor, dbs.workers})
      copy(name, base.name());
    std::printf("round %d (load %s)\n", round + 1, qPrintable(bench::load_average()));
    const EngineRun run = run_engine(conninfo, dbs.engine, 1, processes);
    ok = run_checks(run) && ok;
    if (round == 0)
      peak_one = bench::peak_megabytes();
    std::printf("  engine on one connection: %.2f s, %s\n", run.seconds, qPrintable(run.work.text()));
    const auto run_floor = [&](const QString& name) {
      db::Connection floor = bench::open_database(conninfo, name);
      bench::prepare_floor_session(floor);
      const bench::WorkClock clock(processes);
      bench::timed_transaction(floor, floor_statements);
      return clock.stop();
    };
    const bench::WorkShares floor_work = run_floor(dbs.floor);
    std::printf("  floor: %.2f s, %s\n", floor_work.seconds, qPrintable(floor_work.text()));
    if (bench::BusyMachine::asked()) {
      const QString quiet_db = dbs.floor + QStringLiteral("_quiet");
      copy(quiet_db, base.name());
      double quiet = 0;
      {
        const bench::BusyMachine::QuietSpell spell;
        quiet = run_floor(quiet_db).seconds;
      }
      drop(quiet_db);
      bench::BusyMachine::print_beside_quiet("floor", floor_work.seconds, quiet);
    }
    const EngineRun shared = run_engine(conninfo, dbs.workers, workers, processes);
    ok = run_checks(shared) && ok;
    std::printf("  engine on %d workers: %.2f s, %s\n", shared.report.workers, shared.seconds,
                qPrintable(shared.work.text()));
    copy(bound_db + suffix, base.name());
    bench::WriteBound bound;
    {
      db::Connection c = bench::open_database(conninfo, bound_db + suffix);
      bound = bench::time_write_bound(c, conninfo, dbs.engine);
      if (round == 0)
        std::printf("  what the engine wrote: %s\n", qPrintable(bound.written));
    }
    drop(bound_db + suffix);
    std::printf("  read-and-write bound: %.2f s, of which the reads %.2f s and the writes (the write bound) %.2f s\n",
                bound.read_and_write(), bound.reads, bound.seconds);
    if (apart_run) {
      const ApartTimes a = run_apart(conninfo, server, processes, base.name(), shared.report.workers);
      ok = a.ok && ok; // run_checks has printed what went wrong
      std::printf("  apart: one alone %.2f s, %d at once %.2f s\n", a.alone, shared.report.workers, a.at_once);
      // The work of one that the engines apart do at once: the most the workers could gain.
      const double control = shared.report.workers * a.alone / a.at_once;
      shares.add(100 * (run.seconds / shared.seconds) / control);
    }
    to_floor.add(run.seconds / floor_work.seconds);
    to_bound.add(run.seconds / bound.read_and_write());
    to_writes.add(run.seconds / bound.seconds);
    speed_ups.add(run.seconds / shared.seconds);
    std::printf("  engine on one connection: %.2fx the floor (%.2fx in processor time), %.2fx the read-and-write bound, "
                "%.2fx the write bound; %d workers %.2fx one connection (load %s)\n",
                run.seconds / floor_work.seconds, run.work.processor() / floor_work.processor(),
                run.seconds / bound.read_and_write(), run.seconds / bound.seconds, shared.report.workers,
                run.seconds / shared.seconds, qPrintable(bench::load_average()));
    if (round == 0 || run.seconds < one.seconds)
      one = run;
    if (round == 0 || shared.seconds < many.seconds)
      many = shared;
    if (round == 0 || floor_work.seconds < floor_least.seconds)
      floor_least = floor_work;
    if (round == 0 || bound.read_and_write() < bound_least.read_and_write())
      bound_least = bound;
    const bool right = round_checks(conninfo, dbs, sample, before, since);
    std::printf("round %d checked: %lld employees against the independent computation, %d of each run against the floor, "
                "the rest of each database against the company: %s\n",
                round + 1, static_cast<long long>(sample.size()), run.report.employees,
                right ? "all equal" : "DIFFERENCES");
    ok = right && ok;
    std::printf("round %d peak memory: %.0f MB\n", round + 1, held.peak_megabytes());
    // The first round's databases stay for BENCH_KEEP=1.
    if (round > 0)
      for (const QString& name : {dbs.engine, dbs.floor, dbs.workers})
        drop(name);
  }
  const double peak_many = bench::peak_megabytes();
  const double computation = bench::parallel_speedup(bench::Work::Computation, many.report.workers);
  const double allocation = bench::parallel_speedup(bench::Work::Allocation, many.report.workers);
  const double n = one.report.employees;

  std::printf("in the round of the least time of each:\n");
  std::printf(
    "engine, one connection: %d prepared, %d computed of %d in %.2f s: %.0f employees/s, %.1f round trips/employee\n",
    static_cast<int>(one.prepared), static_cast<int>(one.computed), one.report.employees, one.seconds, n / one.seconds,
    static_cast<double>(one.round_trips) / n);
  // The rest is waiting: for the disk, between the two processes, and for the machine's other work.
  std::printf("  of which in this program: %.2f s processor time (%.0f%%), in the server's processes %.2f s (%.0f%%)\n",
              one.work.program, 100 * one.work.program / one.seconds, one.work.server,
              100 * one.work.server / one.seconds);
  std::printf("set-based floor: %lld statements in %.2f s: %.0f employees/s, %s\n",
              static_cast<long long>(floor_statements.size()), floor_least.seconds, n / floor_least.seconds,
              qPrintable(floor_least.text()));
  std::printf("read-and-write bound: the month's inputs read and what the run wrote written in %.2f s (reads %.2f s); "
              "the writes alone (the write bound) %.2f s\n",
              bound_least.read_and_write(), bound_least.reads, bound_least.seconds);
  std::printf("engine, %d workers: %d computed in %.2f s: %.0f employees/s, %s\n", many.report.workers,
              static_cast<int>(many.computed), many.seconds, n / many.seconds, qPrintable(many.work.text()));
  // A worker and its server process mostly take turns, so the workers keep about as many cores
  // busy as there are workers: this is the most they could gain over one connection here.
  std::printf("  the machine: %d threads do %.1fx the work of one in plain computation, %.1fx in short-lived maps of "
              "named values\n",
              many.report.workers, computation, allocation);
  std::printf("memory: %.0f MB before the runs, %.0f MB after the first on one connection, %.0f MB after all\n",
              before_runs, peak_one, peak_many);

  to_floor.print();
  to_bound.print();
  to_writes.print();
  speed_ups.print();
  const double peak = bench::peak_megabytes();
  std::printf("peak memory: %.0f MB\n", peak);
  if (apart_run) {
    shares.print();
  } else {
    std::printf("the workload apart is run for companies of up to %d employees only\n", kLargestCompanyApart);
  }
  std::printf("load average afterwards: %s\n", qPrintable(bench::load_average()));
  bench::drop_or_keep(server, {engine_db, floor_db, workers_db});
  to_floor.print_aim();
  to_bound.print_aim();
  if (many.report.workers == kAimedWorkers && employees >= kLeastEmployeesForTheSpeedUp)
    speed_ups.print_aim();
  if (apart_run)
    shares.print_aim();
  bench::print_aim(QStringLiteral("peak memory"), peak, kMostMegabytes, bench::AimSide::AtMost, QStringLiteral(" MB"), 0);
  return ok ? 0 : 1;
}

int main(int argc, char** argv)
{
  return bench::run_main(argc, argv, run);
}
