// Opens 100,000 rows into a recordset and writes 10,000 edited rows back with UpdateBatch, beside
// plain libpq doing the same work in the same run: the writes one statement per row as text, one
// prepared statement per row, and prepared statements sent in one pipeline. The two sides take
// turns, five times, the side that goes first changing from turn to turn, the least time of each
// giving the rates; each aim's ratio is taken within its turn and judged on the median of the
// turns. UpdateBatch's first turn is the first of its session, as a user's first save is. After
// each UpdateBatch the table is read back and held, every column of every row, against the table
// as it must be (bench_rows.h). Prints each turn's times, rows per second and the ratios, and ends
// with its aims.
#include "aims.h"
#include "bench_main.h"
#include "bench_rows.h"
#include "db/recordset.h"
#include "conninfo.h"

#include <libpq-fe.h>

#include <QElapsedTimer>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <utility>

namespace {

constexpr int kRows = bench::kBenchRows;
constexpr int kEdited = bench::kBenchRowsEdited;

double plain_open(PGconn* pg)
{
  QElapsedTimer t;
  t.start();
  PGresult* res = PQexec(pg, "SELECT * FROM bench_rows ORDER BY rowpos");
  // The same work as the recordset: every field turned into a value a program can use.
  long long touched = 0;
  for (int r = 0; r < PQntuples(res); ++r)
    for (int c = 0; c < PQnfields(res); ++c) {
      if (PQgetisnull(res, r, c))
        continue;
      const char* text = PQgetvalue(res, r, c);
      switch (PQftype(res, c)) {
      case 1700: case 23: touched += std::strtod(text, nullptr) != 0; break;
      case 1082: touched += QDate(std::atoi(text), std::atoi(text + 5), std::atoi(text + 8)).isValid(); break;
      default: touched += !QString::fromUtf8(text, PQgetlength(res, r, c)).isEmpty();
      }
    }
  PQclear(res);
  if (touched == 0)
    std::abort();
  return t.nsecsElapsed() / 1e9;
}

double recordset_open(db::Connection& conn)
{
  QElapsedTimer t;
  t.start();
  Recordset rs = Recordset::open(conn, QStringLiteral("SELECT * FROM bench_rows ORDER BY rowpos"));
  long long touched = 0;
  for (int r = 0; r < rs.RecordCount(); ++r)
    for (int c = 0; c < rs.FieldCount(); ++c)
      touched += !rs.ValueAt(r, c).isNull();
  if (touched == 0)
    std::abort();
  return t.nsecsElapsed() / 1e9;
}

// How plain libpq writes the rows.
enum class Writing { Text, Prepared, Pipelined };

void check(PGresult* res, ExecStatusType expected)
{
  if (PQresultStatus(res) != expected)
    std::abort();
  PQclear(res);
}

double plain_write(PGconn* pg, Writing how)
{
  static const char* const update = "UPDATE bench_rows SET basic = $1 WHERE rowpos = $2";
  QElapsedTimer t;
  t.start();
  check(PQexec(pg, "BEGIN"), PGRES_COMMAND_OK);
  if (how != Writing::Text)
    check(PQprepare(pg, "bench_update", update, 2, nullptr), PGRES_COMMAND_OK);
  if (how == Writing::Pipelined && !PQenterPipelineMode(pg))
    std::abort();
  for (int i = 1; i <= kEdited; ++i) {
    const QByteArray amount = QByteArray::number(20000 + i);
    const QByteArray key = QByteArray::number(i * 10);
    const char* values[] = {amount.constData(), key.constData()};
    switch (how) {
    case Writing::Text: check(PQexecParams(pg, update, 2, nullptr, values, nullptr, nullptr, 0), PGRES_COMMAND_OK); break;
    case Writing::Prepared: check(PQexecPrepared(pg, "bench_update", 2, values, nullptr, nullptr, 0), PGRES_COMMAND_OK); break;
    case Writing::Pipelined:
      if (!PQsendQueryPrepared(pg, "bench_update", 2, values, nullptr, nullptr, 0))
        std::abort();
      break;
    }
  }
  if (how == Writing::Pipelined) {
    // 10,000 short results fit the socket's buffers, so sending everything before reading is safe here.
    if (!PQpipelineSync(pg))
      std::abort();
    for (int i = 0; i < kEdited; ++i) {
      check(PQgetResult(pg), PGRES_COMMAND_OK);
      if (PQgetResult(pg))
        std::abort();
    }
    check(PQgetResult(pg), PGRES_PIPELINE_SYNC);
    if (!PQexitPipelineMode(pg))
      std::abort();
  }
  check(PQexec(pg, "COMMIT"), PGRES_COMMAND_OK);
  if (how != Writing::Text)
    check(PQexec(pg, "DEALLOCATE bench_update"), PGRES_COMMAND_OK);
  return t.nsecsElapsed() / 1e9;
}

double recordset_write(db::Connection& conn)
{
  Recordset rs = Recordset::open(conn, QStringLiteral("SELECT * FROM bench_rows ORDER BY rowpos"), ado::LockBatchOptimistic);
  QElapsedTimer t;
  t.start();
  for (int i = 1; i <= kEdited; ++i) {
    rs.SetAbsolutePosition(i * 10);
    rs.SetField(QStringLiteral("BASIC"), Value(30000 + i));
  }
  rs.UpdateBatch();
  return t.nsecsElapsed() / 1e9;
}

void vacuum(PGconn* pg)
{
  check(PQexec(pg, "VACUUM bench_rows"), PGRES_COMMAND_OK);
}

// The least time of each of the ways, the ways taking turns.
struct Times {
  double open_pq = 1e9, open_rs = 1e9, text_pq = 1e9, prepared_pq = 1e9, pipelined_pq = 1e9, write_rs = 1e9;
};

// The two sides of a turn, the first of them going first.
std::pair<double, double> in_turn(int turn, const std::function<double()>& plain, const std::function<double()>& ours)
{
  if (turn % 2 == 0) {
    const double p = plain();
    return {p, ours()};
  }
  const double o = ours();
  return {plain(), o};
}

int run(int argc, char** argv)
{
  const char* conninfo = argc > 1 ? argv[1] : "dbname=postgres";
  db::Connection conn;
  conn.open(QStringLiteral("BENCH"), parse_conninfo(conninfo), {}, {});
  PGconn* pg = PQconnectdb(conninfo);
  if (PQstatus(pg) != CONNECTION_OK) {
    std::fprintf(stderr, "%s", PQerrorMessage(pg));
    return 1;
  }
  bench::create_bench_rows(conn);
  std::printf("load average %s\n", qPrintable(bench::load_average()));

  Times t;
  bench::RoundRatios opening(QStringLiteral("opening against libpq"), 2, bench::AimSide::AtMost);
  bench::RoundRatios writing(QStringLiteral("UpdateBatch against prepared pipelined libpq"), 1.5,
                             bench::AimSide::AtMost);
  QStringList wrong;
  for (int turn = 0; turn < 5; ++turn) {
    const auto [open_pq, open_rs] = in_turn(
      turn, [&] { return plain_open(pg); }, [&] { return recordset_open(conn); });
    t.open_pq = std::min(t.open_pq, open_pq);
    t.open_rs = std::min(t.open_rs, open_rs);
    t.text_pq = std::min(t.text_pq, plain_write(pg, Writing::Text));
    t.prepared_pq = std::min(t.prepared_pq, plain_write(pg, Writing::Prepared));
    // Each side writes into the table vacuumed, meeting none of the dead rows the writes before it
    // left (nor a vacuum they call for); what UpdateBatch wrote is read back before the other side
    // writes the same rows.
    const auto [pipelined_pq, write_rs] = in_turn(
      turn,
      [&] {
        vacuum(pg);
        return plain_write(pg, Writing::Pipelined);
      },
      [&] {
        vacuum(pg);
        const double seconds = recordset_write(conn);
        wrong << bench::rows_not_as_written(conn);
        return seconds;
      });
    t.pipelined_pq = std::min(t.pipelined_pq, pipelined_pq);
    t.write_rs = std::min(t.write_rs, write_rs);
    opening.add(open_rs / open_pq);
    writing.add(write_rs / pipelined_pq);
    std::printf("turn %d (%s first): open libpq %.3f s, recordset %.3f s; write pipelined libpq %.3f s, UpdateBatch %.3f s "
                "(load %s)\n",
                turn + 1, turn % 2 == 0 ? "libpq" : "recordset", open_pq, open_rs, pipelined_pq, write_rs,
                qPrintable(bench::load_average()));
  }
  const double open_pq = t.open_pq, open_rs = t.open_rs, text_pq = t.text_pq, prepared_pq = t.prepared_pq,
               pipelined_pq = t.pipelined_pq, write_rs = t.write_rs;

  std::printf("open %d rows:    libpq %9.0f rows/s   recordset %9.0f rows/s\n", kRows, kRows / open_pq, kRows / open_rs);
  std::printf("write %d rows:  recordset UpdateBatch %9.0f rows/s\n", kEdited, kEdited / write_rs);
  std::printf("  libpq, a text statement per row         %9.0f rows/s   ratio %.2f\n", kEdited / text_pq, write_rs / text_pq);
  std::printf("  libpq, a prepared statement per row     %9.0f rows/s   ratio %.2f\n", kEdited / prepared_pq,
              write_rs / prepared_pq);
  std::printf("  libpq, prepared statements pipelined    %9.0f rows/s\n", kEdited / pipelined_pq);
  opening.print();
  writing.print();
  PQfinish(pg);
  if (!bench::report_problems(QStringLiteral("the table read back after UpdateBatch is not as it must be"), wrong))
    return 1;
  std::printf("read back after each UpdateBatch: every column of the %d rows as they must be, the %d edited as "
              "written\n",
              kRows, kEdited);
  opening.print_aim();
  writing.print_aim();
  return 0;
}

} // namespace

int main(int argc, char** argv)
{
  return bench::run_main(argc, argv, run);
}
