// Re-posts a generated year of 50,000 bottling documents of five lines each (BENCH_DOCUMENTS
// unless set) through the re-posting tool (repost_bottle_documents, kind by kind over the year),
// on one connection and on BENCH_WORKERS workers (4 unless set), each on its own copy of the
// company, and the same year by hand-written set-based SQL (the floor) on a third copy: the three
// take turns three times and the least time of each counts, so that they meet the same spells of
// the machine and the same warmth of the server's cache. Then compares every row of the ledger
// and the bill-wise table of both runs with the floor's (the documents' postings and every other
// voucher) and fails, naming the voucher, on any difference. Each side's books are vacuumed
// before its run. Prints each turn's times with the load and the share of the wall time the
// program and the server worked, what the server did for each side a document (its statement
// statistics) and the size of each side's ledger, documents per second,
// round trips per document, the ratios to the floor and the peak memory, and ends with its aim:
// the re-post on one connection at most 2 times the floor (3 times with BENCH_BUSY=1).
#include "aims.h"
#include "bench_company.h"
#include "bench_main.h"
#include "books_digest.h"
#include "server_statements.h"
#include "set_based.h"
#include "work_shares.h"
#include "year.h"

#include "bottling/bottle_repost.h"
#include "schema/base_ddl.h"
#include "schema/derived_objects.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cstdio>
#include <memory>
#include <optional>

namespace {

// The re-post on one connection; on a busy machine its program and server wait longer for a core
// each time one hands over to the other.
constexpr double kMostTimesTheFloorQuiet = 2;
constexpr double kMostTimesTheFloorBusy = 3;

struct EngineRun {
  int documents = 0;
  int posted = 0;
  int workers = 1;
  QStringList refused; // the reasons
  double seconds = 0;
  bench::WorkShares work;    // the wall time, and the processor time of the program and the server
  long long round_trips = 0; // of the workstation's connection
};

// Every kind of the year re-posted through the tool on `workers` connections.
EngineRun run_engine(const char* conninfo, const QString& dbname, int workers, const bench::ServerProcesses& server)
{
  const std::unique_ptr<AppContext> ctx = bench::company_context(
    conninfo, dbname, {bench::kCompany, bench::kYearFrom, bench::kYearTo, bench::kYearTo, QStringLiteral("BENCH")});
  EngineRun run;
  const long long trips = ctx->CS_BRIMVALETTA.round_trips();
  const bench::WorkClock clock(server);
  for (const char* kind : bench::kKinds) {
    const bottling::RepostReport report =
      bottling::repost_bottle_documents(*ctx, bottling::find_bottle_doc_type(QString::fromLatin1(kind)), bench::kYearFrom,
                                        bench::kYearTo, [](int, int) { return true; }, bottling::RepostOptions{workers});
    run.documents += static_cast<int>(report.results.size());
    run.posted += report.posted();
    run.workers = report.workers;
    for (const bottling::RepostResult& r : report.results)
      if (!r.posted)
        run.refused << r.reason;
    run.refused << report.messages;
  }
  run.work = clock.stop();
  run.seconds = run.work.seconds;
  run.round_trips = ctx->CS_BRIMVALETTA.round_trips() - trips;
  return run;
}

// The run of the turn, when it is the first or took less time than the least so far.
template <typename Run>
void keep_least(Run& least, const Run& run, int turn)
{
  if (turn == 0 || run.seconds < least.seconds)
    least = run;
}

bool run_checks(const EngineRun& run, int documents, const char* which)
{
  bool ok = bench::report_problems(QStringLiteral("the run on %1 refused documents").arg(QString::fromLatin1(which)), run.refused);
  if (run.documents != documents || run.posted != documents)
    ok = bench::report_problems(QStringLiteral("not every document was posted on %1").arg(QString::fromLatin1(which)),
                         {QStringLiteral("%1 posted of %2 listed, %3 generated").arg(run.posted).arg(run.documents).arg(documents)});
  return ok;
}

// The books of a side's database vacuumed of the dead rows its last run left, before its next run:
// every side starts from books as lean as the others'. The seconds it took.
double vacuum_books(db::Connection& conn)
{
  QElapsedTimer t;
  t.start();
  conn.exec(QStringLiteral("VACUUM ledger, bill"));
  return static_cast<double>(t.nsecsElapsed()) / 1e9;
}

double vacuum_books(const char* conninfo, const QString& database)
{
  db::Connection conn = bench::open_database(conninfo, database);
  return vacuum_books(conn);
}

// What the server did for a side's run in `database` since `before`, a document at a time, and
// what the side's ledger has come to, the dead rows of its runs included: a ledger that grows turn
// by turn shows.
void print_server_work(const char* conninfo, const QString& database, const bench::ServerStatements& statements,
                       const bench::StatementCounts& before, int documents)
{
  if (statements.available())
    std::printf("    server: %s\n", qPrintable((statements.of(database) - before).per(documents, "document")));
  db::Connection conn = bench::open_database(conninfo, database);
  const db::Result ledger = conn.exec(
    QStringLiteral("SELECT pg_total_relation_size('ledger') / 1e6, pg_relation_size('ledger') / 1e6"));
  std::printf("    ledger: %.1f MB with its indexes (%.1f MB of rows)\n", ledger.value(0, 0).toDouble(),
              ledger.value(0, 1).toDouble());
}

// The company with its year, derived objects and the documents' earlier postings (marked old).
void create_base(const char* conninfo, const QString& name, int documents)
{
  db::Connection conn = bench::open_database(conninfo, name);
  schema::create_base_tables(conn);
  bench::create_year(conn, documents);
  for (const schema::DerivedFailure& f : schema::run_derived_objects(conn, bench::kCompany))
    std::fprintf(stderr, "derived object %s not made: %s\n", qPrintable(f.object), qPrintable(f.message));
  bench::run_set_based_year(conn);
  bench::mark_postings_old(conn);
  // Every side's re-post deletes and writes again the same rows, leaving as many dead: the server's
  // vacuum of them would fall inside whichever side runs when it wakes (a long run meets it, a
  // short one leaves its rows to the next side). It is left off for the books, and each side's
  // books are vacuumed before its run instead (vacuum_books).
  conn.exec_script(QStringLiteral("ALTER TABLE ledger SET (autovacuum_enabled = false);"
                                  "ALTER TABLE bill SET (autovacuum_enabled = false)"));
  conn.exec_script(QStringLiteral("VACUUM ANALYZE"));
  const db::Result counts = conn.exec(QStringLiteral("SELECT (SELECT count(*) FROM bottle), (SELECT count(*) FROM ledger), "
                                                     "(SELECT count(*) FROM bill)"));
  std::printf("year: %d documents, %s lines; ledger %s lines, %s bill-wise rows before the runs\n", documents,
              qPrintable(counts.text(0, 0)), qPrintable(counts.text(0, 1)), qPrintable(counts.text(0, 2)));
}

} // namespace

int run(int argc, char** argv)
{
  const char* conninfo = argc > 1 ? argv[1] : "dbname=postgres";
  const int documents = qEnvironmentVariableIsSet("BENCH_DOCUMENTS") ? qEnvironmentVariableIntValue("BENCH_DOCUMENTS") : 50000;
  const int workers = qEnvironmentVariableIsSet("BENCH_WORKERS") ? qEnvironmentVariableIntValue("BENCH_WORKERS") : 4;
  db::Connection server;
  server.open(QStringLiteral("BENCH"), parse_conninfo(conninfo), {}, {});
  const bench::ServerProcesses processes(server);
  const bench::ServerStatements statements(server);
  std::printf("server: %s, fsync %s, synchronous_commit %s; load average %s\n", qPrintable(server.server_version()),
              qPrintable(server.exec(QStringLiteral("SHOW fsync")).text(0, 0)),
              qPrintable(server.exec(QStringLiteral("SHOW synchronous_commit")).text(0, 0)),
              qPrintable(bench::load_average()));

  const QString base = QStringLiteral("bench_bottling_%1").arg(QCoreApplication::applicationPid());
  const QString engine_db = base + QStringLiteral("_engine"), workers_db = base + QStringLiteral("_workers");
  const QString floor_db = base + QStringLiteral("_floor"), quiet_floor_db = base + QStringLiteral("_floor_quiet");
  auto create = [&](const QString& name, const QString& from) {
    server.exec(QStringLiteral("CREATE DATABASE %1%2").arg(name, from.isEmpty() ? QString() : QStringLiteral(" TEMPLATE ") + from));
  };
  QElapsedTimer t;
  t.start();
  create(base, {});
  create_base(conninfo, base, documents);
  std::printf("generated in %.1f s\n", t.elapsed() / 1000.0);
  for (const QString& copy : {engine_db, workers_db, floor_db})
    create(copy, base);
  // On a busy machine the floor runs again each turn with the load stopped, on a copy of its own.
  if (bench::BusyMachine::asked())
    create(quiet_floor_db, base);
  bool ok = true;

  const double before_runs = bench::peak_megabytes();
  double peak_one = 0, peak_many = 0;
  EngineRun one, many;
  bench::FloorRun floor;
  bench::WorkShares floor_work;
  bench::RoundRatios to_floor(QStringLiteral("engine on one connection against the floor"),
                              bench::BusyMachine::asked() ? kMostTimesTheFloorBusy : kMostTimesTheFloorQuiet,
                              bench::AimSide::AtMost);
  {
    // Re-posting posted documents leaves them as they were, so each side runs again on its copy.
    db::Connection floor_conn = bench::open_database(conninfo, floor_db);
    std::optional<db::Connection> quiet_floor_conn;
    if (bench::BusyMachine::asked())
      quiet_floor_conn = bench::open_database(conninfo, quiet_floor_db);
    for (int turn = 0; turn < 3; ++turn) {
      std::printf("turn %d (load %s)\n", turn + 1, qPrintable(bench::load_average()));
      double vacuumed = vacuum_books(conninfo, engine_db);
      bench::StatementCounts before = statements.of(engine_db);
      const EngineRun on_one = run_engine(conninfo, engine_db, 1, processes);
      ok = run_checks(on_one, documents, "one connection") && ok;
      if (turn == 0)
        peak_one = bench::peak_megabytes();
      std::printf("  engine on one connection: %.2f s, %s (its books vacuumed before it in %.2f s)\n", on_one.seconds,
                  qPrintable(on_one.work.text()), vacuumed);
      print_server_work(conninfo, engine_db, statements, before, documents);
      vacuumed = vacuum_books(conninfo, workers_db);
      before = statements.of(workers_db);
      const EngineRun on_workers = run_engine(conninfo, workers_db, workers, processes);
      ok = run_checks(on_workers, documents, "the workers") && ok;
      peak_many = bench::peak_megabytes();
      std::printf("  engine on %d workers: %.2f s, %s (its books vacuumed before it in %.2f s)\n", on_workers.workers,
                  on_workers.seconds, qPrintable(on_workers.work.text()), vacuumed);
      print_server_work(conninfo, workers_db, statements, before, documents);
      vacuumed = vacuum_books(floor_conn);
      before = statements.of(floor_db);
      const bench::WorkClock clock(processes);
      const bench::FloorRun set_based = bench::run_set_based_year(floor_conn);
      const bench::WorkShares work = clock.stop();
      std::printf("  floor: %.2f s, %s (its books vacuumed before it in %.2f s)\n", set_based.seconds,
                  qPrintable(work.text()), vacuumed);
      print_server_work(conninfo, floor_db, statements, before, documents);
      if (quiet_floor_conn) {
        vacuum_books(*quiet_floor_conn);
        const bench::BusyMachine::QuietSpell spell;
        bench::BusyMachine::print_beside_quiet("floor", set_based.seconds,
                                               bench::run_set_based_year(*quiet_floor_conn).seconds);
      }
      std::printf("  engine on one connection: %.2fx the floor (%.2fx in processor time) (load %s)\n",
                  on_one.seconds / set_based.seconds, on_one.work.processor() / work.processor(),
                  qPrintable(bench::load_average()));
      to_floor.add(on_one.seconds / set_based.seconds);
      keep_least(one, on_one, turn);
      keep_least(many, on_workers, turn);
      if (turn == 0 || set_based.seconds < floor.seconds)
        floor_work = work;
      keep_least(floor, set_based, turn);
    }
  }

  const double n = documents;
  std::printf("in the turn of the least time of each:\n");
  std::printf("engine, one connection: %d posted of %d in %.2f s: %.0f documents/s, %.1f round trips/document, %s\n",
              one.posted, documents, one.seconds, n / one.seconds, static_cast<double>(one.round_trips) / n,
              qPrintable(one.work.text()));
  std::printf("engine, %d workers: %d posted in %.2f s: %.0f documents/s, %.1fx one connection\n", many.workers,
              many.posted, many.seconds, n / many.seconds, one.seconds / many.seconds);
  std::printf("set-based floor: %d statements, %lld ledger lines in %.2f s: %.0f documents/s, %s\n", floor.statements,
              floor.lines, floor.seconds, n / floor.seconds, qPrintable(floor_work.text()));
  std::printf("memory: %.0f MB before the runs, %.0f MB after the first on one connection, %.0f MB after all\n",
              before_runs, peak_one, peak_many);

  {
    db::Connection engine = bench::open_database(conninfo, engine_db);
    db::Connection parallel = bench::open_database(conninfo, workers_db);
    db::Connection set_based = bench::open_database(conninfo, floor_db);
    const bench::BooksDigest floor_books = bench::digest_books(set_based);
    ok = bench::report_problems(QStringLiteral(
                                  "the books after the engine on one connection (left) differ from the floor's (right)"),
                                bench::compare_books(engine, bench::digest_books(engine), set_based, floor_books))
         && ok;
    ok = bench::report_problems(QStringLiteral("the books after the workers (left) differ from the floor's (right)"),
                                bench::compare_books(parallel, bench::digest_books(parallel), set_based, floor_books))
         && ok;
    std::printf("checked: every ledger line and bill-wise row of %lld vouchers of each run against the floor's: %s\n",
                static_cast<long long>(floor_books.vouchers.size()), ok ? "all equal" : "DIFFERENCES");
  }
  std::printf("engine on %d workers / floor: %.2f\n", many.workers, many.seconds / floor.seconds);
  to_floor.print();
  std::printf("peak memory: %.0f MB\n", bench::peak_megabytes());
  std::printf("load average afterwards: %s\n", qPrintable(bench::load_average()));
  QStringList databases{engine_db, workers_db, floor_db, base};
  if (bench::BusyMachine::asked())
    databases << quiet_floor_db;
  bench::drop_or_keep(server, databases);
  to_floor.print_aim();
  return ok ? 0 : 1;
}

int main(int argc, char** argv)
{
  return bench::run_main(argc, argv, run);
}
