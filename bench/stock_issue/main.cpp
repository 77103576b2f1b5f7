// Allocates 10,000 issues first in first out over 50,000 receipts of one store in three years'
// stock tables, one issue at a time as a stores document does (ALLOCATE_ISSUE_BATCHES, marking the
// receipts), beside a floor that allocates the same issues in one statement with window functions.
// Prints issues per second of both and their ratio, and checks that both give the same rates.
#include "bench_main.h"
#include "conninfo.h"
#include "console_services.h"

#include "common/app_context.h"
#include "schema/base_ddl.h"
#include "schema/derived_objects.h"
#include "schema/stock_table.h"
#include "schema/stock_valuation.h"
#include "stores/batch_allocation.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cmath>
#include <cstdio>
#include <memory>

namespace {

constexpr int kReceipts = 50000;
constexpr int kIssues = 10000;
constexpr int kItems = 100;

// Receipts spread evenly over the three years and the items; issues of 1 to 12 units each, in
// all less than the receipts hold, so every issue is covered.
void fill(db::Connection& conn)
{
  conn.exec_script(QStringLiteral(
    "INSERT INTO brimvaletta (company, company_name, year_from, year_to) VALUES (1, 'Bench', '20240401', '20250331');"
    "INSERT INTO financial_year (company, year_from, year_to) VALUES (1, '20220401', '20230331'), "
    "(1, '20230401', '20240331'), (1, '20240401', '20250331');"
    "INSERT INTO parameter (type, code, description, abvr) VALUES ('F', 1, 'Main store', 'MAIN');"
    "INSERT INTO stname (icode, item, unit) SELECT 'I' || g, 'Item ' || g, 'PCS' FROM generate_series(1, 100) g;"));
  if (!schema::create_stock_tables(conn, 1).isEmpty())
    std::abort();
  const int per_year = kReceipts / 3 + 1;
  const char* const years[] = {"2022", "2023", "2024"};
  for (const char* year : years)
    conn.exec(QStringLiteral("INSERT INTO scmain%1_%2 (company, inout, ofac, icode, chdate, rcvd, rate, currency_rate, cfact) "
                             "SELECT 1, 'I', 'MAIN', 'I' || (g % %3 + 1), DATE '%1-04-01' + (g * 364 / %4), 10 + g % 7, "
                             "5 + g % 13, 1, 1 FROM generate_series(1, %4) g")
                .arg(QString::fromLatin1(year))
                .arg(QString::number(QString::fromLatin1(year).toInt() + 1))
                .arg(kItems)
                .arg(per_year));
  conn.exec(QStringLiteral("CREATE TABLE bench_issue AS SELECT g AS id, 'I' || (g % %1 + 1) AS icode, (1 + g % 12)::numeric AS qty "
                           "FROM generate_series(1, %2) g")
              .arg(kItems)
              .arg(kIssues));
  conn.exec_script(QStringLiteral("ANALYZE"));
}

// The floor: every issue's share of the receipts it overlaps, oldest receipt first, as ranges of
// the running totals of receipts and issues per item.
QList<double> set_based_rates(db::Connection& conn)
{
  QStringList receipts;
  for (int y = 0; y < 3; ++y)
    receipts << QStringLiteral("SELECT %1 AS yr, icode, chdate, rowpos, %2 AS qty, %3 AS rate FROM scmain%4_%5 WHERE company = 1 "
                               "AND inout = 'I'")
                  .arg(y)
                  .arg(schema::net_received_qty_sql({}, false), schema::landed_unit_rate_sql({}))
                  .arg(2022 + y)
                  .arg(2023 + y);
  const db::Result r = conn.exec(
    QStringLiteral("WITH r AS (SELECT icode, rate, sum(qty) OVER w - qty AS lo, sum(qty) OVER w AS hi FROM (%1) x "
                   "WINDOW w AS (PARTITION BY icode ORDER BY yr, chdate, rowpos)), "
                   "i AS (SELECT id, icode, qty, sum(qty) OVER v - qty AS lo, sum(qty) OVER v AS hi FROM bench_issue "
                   "WINDOW v AS (PARTITION BY icode ORDER BY id)) "
                   "SELECT i.id, round(sum((least(i.hi, r.hi) - greatest(i.lo, r.lo)) * r.rate) / i.qty, 4) FROM i "
                   "JOIN r ON r.icode = i.icode AND r.lo < i.hi AND r.hi > i.lo GROUP BY i.id, i.qty ORDER BY i.id")
      .arg(receipts.join(QStringLiteral(" UNION ALL "))));
  QList<double> rates;
  for (int i = 0; i < r.rows(); ++i)
    rates << r.value(i, 1).toDouble();
  return rates;
}

QList<double> one_by_one_rates(AppContext& ctx)
{
  const db::Result issues = ctx.CS_BRIMVALETTA.exec(QStringLiteral("SELECT icode, qty FROM bench_issue ORDER BY id"));
  QList<double> rates;
  for (int i = 0; i < issues.rows(); ++i) {
    stores::AllocationRequest request{1, QStringLiteral("MAIN"), issues.text(i, 0), issues.value(i, 1).toDouble(), 1, 0, 0};
    QList<stores::AllocatedRow> allocation;
    QString batch;
    QDate expiry;
    rates << stores::ALLOCATE_ISSUE_BATCHES(ctx, request, allocation, batch, expiry);
  }
  return rates;
}

int run(int argc, char** argv)
{
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s CONNINFO\n", argv[0]);
    return 2;
  }
  db::Connection server;
  server.open(QStringLiteral("BENCH"), parse_conninfo(argv[1]), {}, {});
  const QString name = QStringLiteral("bench_stock_issue_%1").arg(QCoreApplication::applicationPid());
  server.exec(QStringLiteral("CREATE DATABASE ") + name);
  AppContext ctx;
  ctx.ui = std::make_unique<bench::ConsoleUi>();
  ctx.clock = std::make_unique<bench::SystemClock>();
  ctx.mCOMPANY_NUMBER = 1;
  ctx.YEAR_FROM = QDate(2024, 4, 1);
  ctx.YEAR_TO = QDate(2025, 3, 31);
  db::DataSource source = parse_conninfo(argv[1]);
  source.insert(QStringLiteral("dbname"), name);
  ctx.CS_BRIMVALETTA.open(QStringLiteral("BENCH"), source, {}, {});
  schema::create_base_tables(ctx.CS_BRIMVALETTA);
  fill(ctx.CS_BRIMVALETTA);
  schema::run_derived_objects(ctx.CS_BRIMVALETTA, 1);

  QElapsedTimer t;
  t.start();
  const QList<double> floor = set_based_rates(ctx.CS_BRIMVALETTA);
  const double floor_seconds = t.nsecsElapsed() / 1e9;
  t.restart();
  const QList<double> routine = one_by_one_rates(ctx);
  const double routine_seconds = t.nsecsElapsed() / 1e9;

  int differing = floor.size() == routine.size() ? 0 : kIssues;
  for (int i = 0; i < std::min(floor.size(), routine.size()); ++i)
    differing += std::abs(floor[i] - routine[i]) > 1.5e-4;
  std::printf("issues: %d over %d receipts in 3 years\n", kIssues, kReceipts);
  std::printf("one by one (ALLOCATE_ISSUE_BATCHES): %.0f issues/s\n", kIssues / routine_seconds);
  std::printf("set-based floor (window functions):  %.0f issues/s\n", kIssues / floor_seconds);
  std::printf("ratio: %.1f x (target at most 5 x)\n", routine_seconds / floor_seconds);
  std::printf("rates differing: %d\n", differing);
  ctx.CS_BRIMVALETTA.close();
  server.exec(QStringLiteral("DROP DATABASE ") + name);
  return differing == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
  return bench::run_main(argc, argv, run);
}
