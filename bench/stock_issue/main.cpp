// Allocates 10,000 issues first in first out over 50,000 receipts of one store in three years'
// stock tables, as stores documents of ten lines each issue them (allocate_document_batches, one
// transaction per document, marking the receipts), beside a floor that allocates each document's
// issues and marks its receipts in one statement with window functions, also one transaction per
// document. The two take turns three times, the side that goes first changing from round to
// round; the ratio is taken within each round and judged on the median of the rounds. A second
// store holds lines of the same items in tables of its own, which neither may touch. Prints
// issues per second of both and their ratio, and checks in every round that both give the same
// rates and leave the same marks, and the second store as it was. Then asks the stock of every
// item as a stock issue asks it for each line (the store's own tables, on one plan kept per store
// and session) beside the same question of one plain table holding every line of both stores, in
// turns in one session and first in new sessions, prints the times and checks the answers against
// the plain table's and against a query of the lines' own columns written here, and lists from
// EXPLAIN the second store's tables the question reads. Ends with one line per aim.
#include "aims.h"
#include "stock_answer.h"
#include "bench_main.h"
#include "conninfo.h"
#include "console_services.h"

#include "common/app_context.h"
#include "schema/base_ddl.h"
#include "schema/derived_objects.h"
#include "schema/stock_table.h"
#include "schema/stock_valuation.h"
#include "stores/batch_allocation.h"
#include "stores/store_stock.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

namespace {

constexpr int kReceipts = 50000;
constexpr int kIssues = 10000;
constexpr int kItems = 100;
constexpr int kLinesPerDocument = 10;
constexpr int kYears = 3;
constexpr int kSideLines = 5000; // a year of the second store
constexpr int kRounds = 3;
constexpr double kMostTimesTheFloor = 5;

// Receipts spread evenly over the three years and the items; issues of 1 to 12 units each, in
// all less than the receipts hold, so every issue is covered.
QString stock_table(int year)
{
  return QStringLiteral("scmain%1_%2").arg(2022 + year).arg(2023 + year);
}

QString side_table(int year)
{
  return QStringLiteral("scside%1_%2").arg(2022 + year).arg(2023 + year);
}

void fill(db::Connection& conn)
{
  conn.exec_script(QStringLiteral(
    "INSERT INTO brimvaletta (company, company_name, year_from, year_to) VALUES (1, 'Bench', '20240401', '20250331');"
    "INSERT INTO financial_year (company, year_from, year_to) VALUES (1, '20220401', '20230331'), "
    "(1, '20230401', '20240331'), (1, '20240401', '20250331');"
    "INSERT INTO parameter (type, code, description, abvr) VALUES ('F', 1, 'Main store', 'MAIN'), "
    "('F', 2, 'Side store', 'SIDE');"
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
  // The second store: receipts and issues of the same items over the same years.
  for (int y = 0; y < kYears; ++y)
    conn.exec(
      QStringLiteral("INSERT INTO %1 (company, inout, ofac, icode, chdate, rcvd, rate, currency_rate, cfact) "
                     "SELECT 1, CASE WHEN g % 4 = 0 THEN 'O' ELSE 'I' END, 'SIDE', 'I' || (g % %2 + 1), "
                     "DATE '%3-04-01' + (g * 364 / %4), 100 + g % 5, 7 + g % 3, 1, 1 FROM generate_series(1, %4) g")
        .arg(side_table(y))
        .arg(kItems)
        .arg(2022 + y)
        .arg(kSideLines));
  conn.exec(QStringLiteral("CREATE TABLE bench_issue AS SELECT g AS id, 'I' || (g % %1 + 1) AS icode, (1 + g % 12)::numeric AS qty "
                           "FROM generate_series(1, %2) g")
              .arg(kItems)
              .arg(kIssues));
  conn.exec(QStringLiteral("ALTER TABLE bench_issue ADD PRIMARY KEY (id)"));
  conn.exec_script(QStringLiteral("ANALYZE"));
}

// The floor: a document's issues allocated as one statement, every issue's share of the store's
// open receipts of its item that it overlaps, oldest receipt first, as ranges of the running
// totals of what the receipts have left and of the issues per item; each receipt's ISSUE grows by
// the shares it gave, as the routine marks it. Like the routine it reads only the first open
// receipts of each item, through the stock tables' index of store, item and day: the generated
// receipts and issues are in whole units, so a document's q units of an item come from at most q
// open receipts of each year's table. Only the receipts taken from are valued. Run on its own, a
// statement is one transaction, as a document is.
QString document_floor()
{
  QStringList receipts, rates, marks;
  for (int y = 0; y < kYears; ++y) {
    receipts << QStringLiteral("SELECT %1 AS yr, o.* FROM items CROSS JOIN LATERAL (SELECT icode, chdate, rowpos, "
                               "%2 - COALESCE(issue, 0) * COALESCE(NULLIF(cfact, 0), 1) AS open FROM %3 "
                               "WHERE company = 1 AND inout = 'I' AND ofac = 'MAIN' AND icode = items.icode "
                               "AND COALESCE(rcvd, 0) + COALESCE(foc, 0) - COALESCE(issue, 0) <> 0 "
                               "ORDER BY chdate, rowpos LIMIT items.units) o")
                  .arg(y)
                  .arg(schema::net_received_qty_sql({}, false), stock_table(y));
    rates << QStringLiteral(
               "SELECT %1 AS yr, rowpos, %2 AS rate FROM %3 WHERE rowpos IN (SELECT rowpos FROM a WHERE yr = %1)")
               .arg(y)
               .arg(schema::landed_unit_rate_sql({}), stock_table(y));
    marks << QStringLiteral("m%1 AS (UPDATE %2 t SET issue = COALESCE(t.issue, 0) + m.taken / COALESCE(NULLIF(t.cfact, 0), 1) "
                            "FROM (SELECT rowpos, sum(taken) AS taken FROM a WHERE yr = %1 GROUP BY rowpos) m "
                            "WHERE t.rowpos = m.rowpos)")
               .arg(y)
               .arg(stock_table(y));
  }
  return QStringLiteral(
           "WITH d AS (SELECT id, icode, qty FROM bench_issue WHERE id BETWEEN $1 AND $2), "
           "items AS (SELECT icode, ceil(sum(qty))::bigint AS units FROM d GROUP BY icode), "
           "r AS (SELECT yr, rowpos, icode, sum(open) OVER w - open AS lo, sum(open) OVER w AS hi FROM (%1) x "
           "WINDOW w AS (PARTITION BY icode ORDER BY yr, chdate, rowpos)), "
           "i AS (SELECT id, icode, qty, sum(qty) OVER v - qty AS lo, sum(qty) OVER v AS hi FROM d "
           "WINDOW v AS (PARTITION BY icode ORDER BY id)), "
           "a AS MATERIALIZED (SELECT i.id, i.qty AS asked, r.yr, r.rowpos, "
           "least(i.hi, r.hi) - greatest(i.lo, r.lo) AS taken FROM i "
           "JOIN r ON r.icode = i.icode AND r.lo < i.hi AND r.hi > i.lo), "
           "rates AS (%2), %3 "
           "SELECT a.id, round(sum(a.taken * rates.rate) / a.asked, 4) FROM a JOIN rates USING (yr, rowpos) "
           "GROUP BY a.id, a.asked ORDER BY a.id")
    .arg(receipts.join(QStringLiteral(" UNION ALL ")), rates.join(QStringLiteral(" UNION ALL ")),
         marks.join(QStringLiteral(", ")));
}

QList<double> set_based_rates(db::Connection& conn)
{
  // One statement prepared once and planned for any document, as the routine's are.
  db::Statement floor{document_floor(), {}};
  floor.planned_for_any_values = true;
  QList<double> rates;
  for (int first = 1; first <= kIssues; first += kLinesPerDocument) {
    floor.values = {Value(first), Value(first + kLinesPerDocument - 1)};
    const db::Result r = conn.exec_batch({floor}).front();
    for (int i = 0; i < r.rows(); ++i)
      rates << r.value(i, 1).toDouble();
  }
  return rates;
}

// The issues as documents of kLinesPerDocument lines, each allocated and marked in one transaction.
QList<double> document_rates(AppContext& ctx)
{
  const db::Result issues = ctx.CS_BRIMVALETTA.exec(QStringLiteral("SELECT icode, qty FROM bench_issue ORDER BY id"));
  QList<double> rates;
  for (int first = 0; first < issues.rows(); first += kLinesPerDocument) {
    QList<stores::DocumentLine> lines;
    for (int i = first; i < std::min(first + kLinesPerDocument, issues.rows()); ++i) {
      stores::DocumentLine line;
      line.request = {1, QStringLiteral("MAIN"), issues.text(i, 0), issues.value(i, 1).toDouble(), 1, 0, 0};
      lines << line;
    }
    QList<stores::AllocatedRow> allocation;
    rates << stores::allocate_document_batches(ctx, lines, allocation);
  }
  return rates;
}

// What the receipts of a store hold as issued, as one digest.
QString marks(db::Connection& conn, QString (*table)(int) = stock_table)
{
  QStringList tables;
  for (int y = 0; y < kYears; ++y)
    tables << QStringLiteral("SELECT %1 AS yr, rowpos, issue FROM %2 WHERE issue IS NOT NULL").arg(y).arg(table(y));
  return conn
    .exec(QStringLiteral("SELECT count(*) || ' ' || md5(string_agg(yr || ':' || rowpos || ':' || trim_scale(round(issue, 4)), ',' "
                         "ORDER BY yr, rowpos)) FROM (%1) t")
            .arg(tables.join(QStringLiteral(" UNION ALL "))))
    .text(0, 0);
}

// Every line of the second store, as one digest: neither the documents nor the floor may change it.
QString side_lines(db::Connection& conn)
{
  QStringList tables;
  for (int y = 0; y < kYears; ++y)
    tables << QStringLiteral("SELECT %1 AS yr, t::text AS line FROM %2 t").arg(y).arg(side_table(y));
  return conn
    .exec(QStringLiteral("SELECT count(*) || ' ' || md5(string_agg(line, ',' ORDER BY yr, line)) FROM (%1) s")
            .arg(tables.join(QStringLiteral(" UNION ALL "))))
    .text(0, 0);
}

// Takes the marks away, so that each side starts from the receipts as generated.
void clear_marks(db::Connection& conn)
{
  for (int y = 0; y < kYears; ++y)
    conn.exec(QStringLiteral("UPDATE %1 SET issue = NULL WHERE issue IS NOT NULL").arg(stock_table(y)));
  conn.exec(QStringLiteral("VACUUM ANALYZE"));
}

// The stock issue's question of an item's stock, asked of the store's tables and of the floor.
struct BalanceQuestion {
  QString tables;  // the question the stock issue sends
  QString floor;   // the same of one plain table of every line
};

constexpr int kFirstTurns = 7;
const QDate kIssueDay(2024, 12, 31);

// The floor: every line of both stores' three years in one table with the stock tables' indexes
// (the lines' row numbers repeat from table to table, so it has no key).
void create_floor(db::Connection& conn)
{
  conn.exec(QStringLiteral("CREATE TABLE stock_floor (LIKE %1 INCLUDING INDEXES)").arg(stock_table(0)));
  conn.exec(QStringLiteral("ALTER TABLE stock_floor DROP CONSTRAINT stock_floor_pkey"));
  for (int y = 0; y < kYears; ++y)
    for (const QString& table : {stock_table(y), side_table(y)})
      conn.exec(QStringLiteral("INSERT INTO stock_floor SELECT * FROM %1").arg(table));
  conn.exec(QStringLiteral("VACUUM ANALYZE"));
}

db::Result ask_stock(db::Connection& conn, const QString& sql, const QString& item)
{
  db::Statement s{sql, {Value(1), Value(QStringLiteral("MAIN")), Value(item), Value(kIssueDay)}};
  s.planned_for_any_values = true;
  return conn.exec_batch({s}).front();
}

double ask_ms(db::Connection& conn, const QString& sql, const QString& item)
{
  QElapsedTimer t;
  t.start();
  ask_stock(conn, sql, item);
  return t.nsecsElapsed() / 1e6;
}

QString row_text(const db::Result& r)
{
  QStringList cells;
  for (int c = 0; c < r.columns(); ++c)
    cells << r.text(0, c);
  return cells.join(QStringLiteral(", "));
}

// The second store's tables the question reads (any its plan names).
QStringList side_tables_read(db::Connection& conn, const QString& question)
{
  static const QRegularExpression side(QStringLiteral("\\b(scside\\d{4}_\\d{4})\\b"));
  QSet<QString> read;
  const db::Result plan = conn.exec(QStringLiteral("EXPLAIN (ANALYZE, COSTS OFF, TIMING OFF) ") + question,
                                    {Value(1), Value(QStringLiteral("MAIN")), Value(QStringLiteral("I1")),
                                     Value(kIssueDay)});
  for (int row = 0; row < plan.rows(); ++row)
    for (const QRegularExpressionMatch& m : side.globalMatch(plan.text(row, 0)))
      read.insert(m.captured(1));
  QStringList tables(read.begin(), read.end());
  tables.sort();
  return tables;
}

struct BalanceFigures {
  double tables_ms = 0;
  double floor_ms = 0;
  double first_tables_ms = 0;
  double first_floor_ms = 0;
  double ratio = 0;              // the median of the items' store's tables / plain table
  double first_ratio = 0;        // the same, first in a session
  int differing = 0;             // from the plain table's answer
  int differing_independent = 0; // from the answer worked out here
};

// Every item's stock in turns, the store's tables and the floor, in one session; then each first in
// a new session.
BalanceFigures time_balances(const char* conninfo, const QString& dbname, db::Connection& conn, const BalanceQuestion& q)
{
  BalanceFigures f;
  QList<double> tables, floor;
  for (int i = 1; i <= kItems; ++i) {
    const QString item = QStringLiteral("I%1").arg(i);
    tables << ask_ms(conn, q.tables, item);
    floor << ask_ms(conn, q.floor, item);
    const db::Result answer = ask_stock(conn, q.tables, item);
    f.differing += row_text(answer) != row_text(ask_stock(conn, q.floor, item));
    f.differing_independent += !bench::same_answer(answer, ask_stock(conn, bench::kIndependentStock, item));
  }
  f.tables_ms = bench::median(tables);
  f.floor_ms = bench::median(floor);
  f.ratio = bench::median_ratio(tables, floor);
  QList<double> first_tables, first_floor;
  for (int turn = 0; turn < kFirstTurns; ++turn) {
    db::Connection tables_session = bench::open_database(conninfo, dbname);
    first_tables << ask_ms(tables_session, q.tables, QStringLiteral("I%1").arg(turn + 1));
    db::Connection floor_session = bench::open_database(conninfo, dbname);
    first_floor << ask_ms(floor_session, q.floor, QStringLiteral("I%1").arg(turn + 1));
  }
  f.first_tables_ms = bench::median(first_tables);
  f.first_floor_ms = bench::median(first_floor);
  f.first_ratio = bench::median_ratio(first_tables, first_floor);
  return f;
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

  const QString side_before = side_lines(ctx.CS_BRIMVALETTA);
  // Both sides start from the receipts as generated, the other side's marks taken away untimed.
  // They take turns three times, the side that goes first changing from round to round, and every
  // round's rates and marks are compared.
  bench::RoundRatios to_floor(QStringLiteral("allocation against the set-based floor, a transaction a document on both"),
                              kMostTimesTheFloor, bench::AimSide::AtMost);
  double routine_seconds = 1e9, floor_seconds = 1e9, trips_per_issue = 0;
  int differing = 0;
  bool same_marks = true;
  for (int round = 0; round < kRounds; ++round) {
    double routine_s = 0, floor_s = 0;
    QList<double> routine, floor;
    QString routine_marks, floor_marks;
    for (const bool routine_side : round % 2 == 0 ? QList<bool>{true, false} : QList<bool>{false, true}) {
      clear_marks(ctx.CS_BRIMVALETTA);
      QElapsedTimer t;
      t.start();
      if (routine_side) {
        const long long trips = ctx.CS_BRIMVALETTA.round_trips();
        routine = document_rates(ctx);
        routine_s = t.nsecsElapsed() / 1e9;
        trips_per_issue = double(ctx.CS_BRIMVALETTA.round_trips() - trips) / kIssues;
        routine_marks = marks(ctx.CS_BRIMVALETTA);
      } else {
        floor = set_based_rates(ctx.CS_BRIMVALETTA);
        floor_s = t.nsecsElapsed() / 1e9;
        floor_marks = marks(ctx.CS_BRIMVALETTA);
      }
    }
    int round_differing = floor.size() == routine.size() ? 0 : kIssues;
    for (int i = 0; i < std::min(floor.size(), routine.size()); ++i)
      round_differing += std::abs(floor[i] - routine[i]) > 1.5e-4;
    differing += round_differing;
    same_marks = same_marks && routine_marks == floor_marks;
    to_floor.add(routine_s / floor_s);
    routine_seconds = std::min(routine_seconds, routine_s);
    floor_seconds = std::min(floor_seconds, floor_s);
    std::printf("round %d (%s first): documents %.2f s, floor %.2f s: %.2fx; rates differing %d, receipts marked %s "
                "(load %s)\n",
                round + 1, round % 2 == 0 ? "documents" : "floor", routine_s, floor_s, routine_s / floor_s,
                round_differing, routine_marks == floor_marks ? "alike" : "DIFFERENTLY",
                qPrintable(bench::load_average()));
  }
  const bool side_untouched = side_before == side_lines(ctx.CS_BRIMVALETTA);
  std::printf("issues: %d over %d receipts in 3 years, in documents of %d lines, a transaction a document\n", kIssues,
              kReceipts, kLinesPerDocument);
  std::printf("documents (allocate_document_batches): %.0f issues/s, %.2f round trips an issue\n", kIssues / routine_seconds,
              trips_per_issue);
  std::printf("set-based floor (window functions):    %.0f issues/s\n", kIssues / floor_seconds);
  std::printf("rates differing: %d\n", differing);
  std::printf("receipts marked alike: %s\n", same_marks ? "yes" : "NO");
  std::printf("the second store's lines as they were: %s\n", side_untouched ? "yes" : "NO");
  to_floor.print();

  create_floor(ctx.CS_BRIMVALETTA);
  schema::StockTable floor_table;
  floor_table.name = QStringLiteral("stock_floor");
  const BalanceQuestion question{
    stores::store_stock_statement(ctx.CS_BRIMVALETTA, 1, QStringLiteral("MAIN"), QStringLiteral("I1"), kIssueDay).text,
    stores::store_stock_question({floor_table}, {}, {})};
  const BalanceFigures balance = time_balances(argv[1], name, ctx.CS_BRIMVALETTA, question);
  std::printf("an item's stock as the stock issue asks it: store's tables %.2f ms, plain table %.2f ms (medians of %d items "
              "in one session), ratio %.2f (median of the items' ratios)\n",
              balance.tables_ms, balance.floor_ms, kItems, balance.ratio);
  std::printf("  first in a session: store's tables %.2f ms, plain table %.2f ms (medians of %d), ratio %.2f (median of "
              "the turns' ratios)\n",
              balance.first_tables_ms, balance.first_floor_ms, kFirstTurns, balance.first_ratio);
  std::printf("  answers differing from the plain table's: %d, from the lines' own columns: %d, of %d items\n",
              balance.differing, balance.differing_independent, kItems);
  const QStringList side_read = side_tables_read(ctx.CS_BRIMVALETTA, question.tables);
  std::printf("  EXPLAIN: the second store's tables read: %s\n",
              side_read.isEmpty() ? "none" : qPrintable(side_read.join(QStringLiteral(", "))));
  to_floor.print_aim();
  bench::print_aim(QStringLiteral("the stock issue's stock question / the plain table, in one session"), balance.ratio,
                   2, bench::AimSide::AtMost, QStringLiteral("x"), 2);
  bench::print_aim(QStringLiteral("the stock issue's stock question / the plain table, first in a session"),
                   balance.first_ratio, 1.5, bench::AimSide::AtMost, QStringLiteral("x"), 2);
  bench::print_aim(QStringLiteral("the second store's tables the stock issue's stock question reads"), side_read.size(),
                   0, bench::AimSide::AtMost, QString(), 0);
  differing += balance.differing + balance.differing_independent;
  ctx.CS_BRIMVALETTA.close();
  server.exec(QStringLiteral("DROP DATABASE ") + name);
  return differing == 0 && same_marks && side_untouched && side_read.isEmpty() ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
  return bench::run_main(argc, argv, run);
}
