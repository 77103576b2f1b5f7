// Generates a company of 10 stores and 5 financial years (2019-20 to 2023-24) whose stock tables
// hold 20,000 lines each (BENCH_ROWS lines unless set), with 100,000 bottling documents over the
// years, makes its derived objects, and copies every stock line into one plain table with the stock
// tables' indexes (the floor). Then asks questions of the stock tables and the same of the floor,
// taking turns, and prints the time of each and their ratio: an item's balance in a store at a day
// as the stock tools ask it for every line (the store's own tables of the years up to the day, on
// one plan kept per store, year and session), the same of the ST_DAY view (on one plan kept for any
// item and day, and as a text planned for its values) and of ST_DAY_ITM_BAL, for comparison, and a
// month of the tax return from the year's GST_RETURN view. Each is timed asked again and again in one session (as a stock document
// asks the balance for every line) and asked first in a new session (the server yet to read what it
// knows of the tables). Checks that the answers equal the floor's, and lists from EXPLAIN the stock
// tables each question reads that cannot hold the lines it asks about (another store's, or a year
// outside its days) with the rows they gave, and the server's planning and execution times. The
// stock tools' answers for items of three stores at three days are checked as well against a
// query of the lines' own columns written here. Ends with one line per aim.
#include "aims.h"
#include "bench_main.h"
#include "conninfo.h"
#include "stock_answer.h"

#include "db/db_connection.h"
#include "schema/base_ddl.h"
#include "schema/derived_objects.h"
#include "schema/stock_line_functions.h"
#include "schema/stock_table.h"
#include "stores/store_stock.h"

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

constexpr int kCompany = 1;
constexpr int kStores = 10;
constexpr int kFirstYear = 2019;
constexpr int kYears = 5;
constexpr int kItems = 500;
constexpr int kTurns = 15;
constexpr int kFirstTurns = 7;
constexpr int kBottlingDocuments = 100000;

// The day of the balance and the month of the return, both in the fourth year (2022-23).
const QDate kBalanceDay(2022, 9, 30);
const QDate kMonthFrom(2022, 9, 1);
const QDate kMonthTo(2022, 9, 30);

QString day_text(const QDate& day)
{
  return day.toString(QStringLiteral("yyyyMMdd"));
}

// The company, its years and stores, and the items the lines name.
void create_company(db::Connection& conn)
{
  schema::create_base_tables(conn);
  conn.exec(QStringLiteral("INSERT INTO brimvaletta (company, company_name, year_from, year_to) "
                           "VALUES ($1, 'Stock Co', '20220401', '20230331')"),
            {Value(kCompany)});
  conn.exec(QStringLiteral("INSERT INTO financial_year (company, year_from, year_to) "
                           "SELECT $1, make_date(y, 4, 1), make_date(y + 1, 3, 31) FROM generate_series($2::integer, $3::integer) y"),
            {Value(kCompany), Value(kFirstYear), Value(kFirstYear + kYears - 1)});
  // The accounts' group columns of each year, which the accounting views of the year read.
  QStringList groups;
  for (int y = kFirstYear; y < kFirstYear + kYears; ++y)
    groups << QStringLiteral("ADD sbs%1_%2 varchar(21), ADD abs%1_%2 varchar(21)").arg(y).arg(y + 1);
  conn.exec(QStringLiteral("ALTER TABLE acname_bs_group ") + groups.join(QStringLiteral(", ")));
  conn.exec(QStringLiteral("INSERT INTO parameter (type, code, description, abvr) "
                           "SELECT 'F', n, 'Store ' || n, 'S' || lpad(n::text, 2, '0') FROM generate_series(1, $1::integer) n"),
            {Value(kStores)});
  conn.exec(QStringLiteral("INSERT INTO stname (icode, item, itype, unit, ruom, hsncode) "
                           "SELECT 'I' || lpad(n::text, 3, '0'), 'Item ' || n, 'RAW', 'NOS', 'NOS', '7318' "
                           "FROM generate_series(0, $1::integer - 1) n"),
            {Value(kItems)});
}

// Bottling documents over the five years, which the daily stock view counts as stores of their own
// (one per stock category, the product as the item): a question of a store's item reads none of
// them, but must find that out.
void fill_bottling_documents(db::Connection& conn, int documents)
{
  conn.exec(QStringLiteral("INSERT INTO bottle (company, type, id, edt, fill_empty, series, sn, complete, bottle, pack, filledamt) "
                           "SELECT $1, 'Filled', 'P' || i % 50, make_date($2, 4, 1) + (i::bigint * 1826 / $3)::integer, "
                           "CASE WHEN i % 2 = 0 THEN '1' ELSE '3' END, 'B', i, 5, 2, 12, 100 "
                           "FROM generate_series(0, $3::integer - 1) i"),
            {Value(kCompany), Value(kFirstYear), Value(documents)});
}

// Lines of five per document, the documents spread evenly over the year: a third issues on sale,
// the rest receipts on purchase or from production; every item in turn.
void fill_stock_table(db::Connection& conn, const schema::StockTable& table, int rows)
{
  conn.exec(QStringLiteral(
              "INSERT INTO %1 (company, chfy, inout, tp, ofac, chseries, chnumber, chdate, party, bilno, bildt, icode, "
              "unit, cfact, rcvd, rate, currency_rate, sprate, vcdt) "
              "SELECT $1, $2, CASE WHEN d % 3 = 0 THEN 'O' ELSE 'I' END, "
              "CASE d % 3 WHEN 0 THEN 'SALE' WHEN 1 THEN 'PURCH' ELSE 'RCPT' END, $3, 'S', d, day, 'P' || d % 50, "
              "'B' || d, day, 'I' || lpad((i * 7 % $4)::text, 3, '0'), 'NOS', 1, 1 + i % 9, 10 + i % 13, 1, "
              "12 + i % 11, day FROM generate_series(0, $5::integer - 1) i "
              "CROSS JOIN LATERAL (SELECT i / 5 AS d, $6::date + (i::bigint * 365 / $5)::integer AS day) x")
              .arg(table.name.toLower()),
            {Value(kCompany), Value(QStringLiteral("%1-%2").arg(table.year_from.year()).arg(table.year_to.year())),
             Value(table.store), Value(kItems), Value(rows), Value(table.year_from)});
}

// One plain table holding every stock line, with the stock tables' indexes but no key (the lines'
// row numbers repeat from table to table).
void create_floor(db::Connection& conn, const QList<schema::StockTable>& tables)
{
  conn.exec(QStringLiteral("CREATE TABLE stock_floor (LIKE %1 INCLUDING INDEXES)").arg(tables.first().name.toLower()));
  conn.exec(QStringLiteral("ALTER TABLE stock_floor DROP CONSTRAINT stock_floor_pkey"));
  for (const schema::StockTable& t : tables)
    conn.exec(QStringLiteral("INSERT INTO stock_floor SELECT * FROM %1").arg(t.name.toLower()));
  conn.exec(QStringLiteral("VACUUM ANALYZE"));
}

QString call(schema::StockLineFunction f)
{
  return schema::stock_line_call(f, QStringLiteral("s"));
}

// What a line adds to the balance as the stock views count it: receipts less issues, where a
// return of an issue (a line in of type LI) is a negative issue, so that every line in adds.
const char* const kBalanceSign = "CASE s.inout WHEN 'I' THEN 1 WHEN 'O' THEN -1 ELSE 0 END";

// The item's balance quantity.
QString balance_floor(const QString& where)
{
  return QStringLiteral("SELECT sum(%1 * %2) FROM stock_floor s WHERE %3")
    .arg(QLatin1String(kBalanceSign), call(schema::StockLineFunction::NetQtyFree), where);
}

// The item's balance as ST_DAY_ITM_BAL gives it: quantity and value, by the item's units, when the
// quantity is above 0.
QString item_balance_floor(const QString& where)
{
  return QStringLiteral("SELECT q.balqty, q.balval FROM (SELECT sum(%1 * %2) AS balqty, sum(%1 * %3) AS balval "
                        "FROM stock_floor s JOIN stname i ON i.icode = s.icode WHERE %4 GROUP BY i.unit, i.ruom) q "
                        "WHERE q.balqty > 0")
    .arg(QLatin1String(kBalanceSign), call(schema::StockLineFunction::NetQtyFree),
         call(schema::StockLineFunction::LineValue), where);
}

// The return's lines of the month by hand: one per document line of a taxable type, receipts at
// their landed value and the others at their sale value.
QString month_floor(const QString& days)
{
  return QStringLiteral("SELECT count(*), sum(t) FROM (SELECT sum(CASE WHEN s.inout = 'I' THEN %1 ELSE %2 END) AS t "
                        "FROM stock_floor s WHERE s.tp IN ('SALE', 'PURCH', 'DRN', 'CRN') AND COALESCE(s.rcvd, 0) <> 0 "
                        "AND s.chdate BETWEEN %3 GROUP BY s.company, s.inout, s.ofac, s.tp, s.chseries, s.chnumber, "
                        "s.chdate, s.bilno, s.bildt, s.icode) d")
    .arg(call(schema::StockLineFunction::LineValue), call(schema::StockLineFunction::SaleValue), days);
}

struct Question {
  const char* name;
  QString view;
  QString floor;
  QString store; // the store the question is about (its code in lower case; empty for all): the
                 // tables of other stores need not be read
  QDate from;    // the days the question is about: yearly tables wholly outside them need not be read
  QDate to;
  // For a question run on a statement prepared in the session (by the function it calls, or kept
  // with one plan for any values): the arguments the statement is run with, as SQL literals.
  QString prepared_arguments = {};
  // For a question asking more than the quantity: the floor of the quantity alone, for comparison.
  QString quantity_floor = {};
  // The values of the $1... of view and floor, asked both on one plan kept for any values.
  QList<Value> kept_plan_values = {};
};

struct Timing {
  double view_ms = 0;
  double floor_ms = 0;
  double ratio = 0; // the median of the turns' view / floor
};

Timing timing(const QList<double>& view, const QList<double>& floor)
{
  return {bench::median(view), bench::median(floor), bench::median_ratio(view, floor)};
}

// Asks the question (view or floor) as the program would.
db::Result ask(db::Connection& conn, const QString& sql, const Question& q)
{
  if (q.kept_plan_values.isEmpty())
    return conn.exec(sql);
  return conn.exec_batch({{sql, q.kept_plan_values, {}, false, true}}).front();
}

double time_ms(db::Connection& conn, const QString& sql, const Question& q)
{
  QElapsedTimer t;
  t.start();
  ask(conn, sql, q);
  return t.nsecsElapsed() / 1e6;
}

// The view and the floor in turns, so that the machine's other work falls on both alike, asked
// again and again in one session.
Timing time_question(db::Connection& conn, const Question& q, const QString& floor_sql)
{
  QList<double> view, floor;
  for (int turn = 0; turn < kTurns; ++turn) {
    view << time_ms(conn, q.view, q);
    floor << time_ms(conn, floor_sql, q);
  }
  return timing(view, floor);
}

// The same, each asked first in a session of its own (the time to connect left out).
Timing time_first_question(const char* conninfo, const QString& dbname, const Question& q)
{
  QList<double> view, floor;
  for (int turn = 0; turn < kFirstTurns; ++turn) {
    db::Connection view_session = bench::open_database(conninfo, dbname);
    view << time_ms(view_session, q.view, q);
    db::Connection floor_session = bench::open_database(conninfo, dbname);
    floor << time_ms(floor_session, q.floor, q);
  }
  return timing(view, floor);
}

QString answer(db::Connection& conn, const QString& sql, const Question& q)
{
  const db::Result r = ask(conn, sql, q);
  QStringList cells;
  for (int c = 0; c < r.columns(); ++c)
    cells << r.text(0, c);
  return cells.join(QStringLiteral(", "));
}

// The stock tools' answers for items of several stores at several days against the independent
// ones: one line per answer that differs.
QStringList tools_against_independent(db::Connection& conn)
{
  QStringList differing;
  for (const char* store : {"S01", "S03", "S10"})
    for (int item = 0; item < kItems; item += 25)
      for (const QDate& day : {QDate(kFirstYear, 6, 30), kBalanceDay, QDate(kFirstYear + kYears, 3, 31)}) {
        const QString code = QStringLiteral("I%1").arg(item, 3, 10, QLatin1Char('0'));
        const db::Statement tools = stores::store_stock_statement(conn, kCompany, QString::fromLatin1(store), code, day);
        const db::Result asked = conn.exec_batch({tools}).front();
        const db::Result independent = conn.exec(bench::kIndependentStock, tools.values);
        if (!bench::same_answer(asked, independent))
          differing << QStringLiteral("%1 %2 at %3: the stock tools %4, the lines' own columns %5")
                         .arg(QString::fromLatin1(store), code, day.toString(Qt::ISODate))
                         .arg(asked.rows() > 0 ? asked.text(0, 3) + u'/' + asked.text(0, 4) : QStringLiteral("nothing"))
                         .arg(independent.text(0, 3) + u'/' + independent.text(0, 4));
      }
  return differing;
}

// What the server plans to answer the question: the view question itself, or the statement
// prepared in the session (the kept one, or the latest the function prepared), run on the plan for
// any values as the program runs it. Called in a transaction.
QString planned_statement(db::Connection& conn, const Question& q)
{
  if (q.prepared_arguments.isEmpty())
    return q.view;
  ask(conn, q.view, q);
  conn.exec(QStringLiteral("SET LOCAL plan_cache_mode = force_generic_plan"));
  const db::Result name =
    q.kept_plan_values.isEmpty()
      ? conn.exec(QStringLiteral("SELECT name FROM pg_prepared_statements "
                                 "WHERE name LIKE 'st\\_day\\_itm\\_bal\\_%' ORDER BY prepare_time DESC LIMIT 1"))
      : conn.exec(QStringLiteral("SELECT name FROM pg_prepared_statements WHERE statement = $1"), {Value(q.view)});
  return QStringLiteral("EXECUTE %1(%2)").arg(name.text(0, 0), q.prepared_arguments);
}

// The server's planning and execution times of the question (medians, in ms): a view over many
// tables may cost more to plan than to run.
QPair<double, double> plan_and_run(db::Connection& conn, const Question& q)
{
  static const QRegularExpression time(QStringLiteral("^(Planning|Execution) Time: ([0-9.]+) ms"));
  QList<double> planning, execution;
  db::Transaction tx(conn);
  const QString statement = planned_statement(conn, q);
  for (int turn = 0; turn < kTurns; ++turn) {
    const db::Result plan = conn.exec(QStringLiteral("EXPLAIN (ANALYZE, TIMING OFF) ") + statement);
    for (int row = 0; row < plan.rows(); ++row)
      if (const QRegularExpressionMatch m = time.match(plan.text(row, 0)); m.hasMatch())
        (m.captured(1) == QLatin1String("Planning") ? planning : execution) << m.captured(2).toDouble();
  }
  return {bench::median(planning), bench::median(execution)};
}

// The lines of the question's plan, as it ran.
QStringList plan_lines(db::Connection& conn, const Question& q)
{
  db::Transaction tx(conn);
  const db::Result plan = conn.exec(QStringLiteral("EXPLAIN (ANALYZE, TIMING OFF, COSTS OFF) ") + planned_statement(conn, q));
  QStringList lines;
  for (int row = 0; row < plan.rows(); ++row)
    lines << plan.text(row, 0);
  return lines;
}

// The stock tables the question reads; of those the ones that cannot hold a line it asks about
// (another store's, or a year wholly outside its days), and the rows these gave.
struct TablesRead {
  QStringList read;
  QStringList waste;
  long long rows_wasted = 0;
};

TablesRead tables_read(db::Connection& conn, const Question& q)
{
  static const QRegularExpression relation(
    QStringLiteral(" on (sc([a-z0-9]*?)(\\d{4})_(\\d{4}))\\b.*\\(actual rows=(\\d+) loops=(\\d+)\\)"));
  QSet<QString> read, waste;
  long long rows_wasted = 0;
  for (const QString& line : plan_lines(conn, q))
    if (const QRegularExpressionMatch m = relation.match(line); m.hasMatch()) {
      read.insert(m.captured(1));
      const QDate year_from(m.captured(3).toInt(), 4, 1), year_to(m.captured(4).toInt(), 3, 31);
      const bool other_store = !q.store.isEmpty() && m.captured(2) != q.store;
      if (other_store || year_to < q.from || year_from > q.to) {
        waste.insert(m.captured(1));
        rows_wasted += m.captured(5).toLongLong() * m.captured(6).toLongLong();
      }
    }
  TablesRead t{{read.begin(), read.end()}, {waste.begin(), waste.end()}, rows_wasted};
  t.read.sort();
  t.waste.sort();
  return t;
}

// What a question gave, for the aims.
struct Figures {
  Timing time;
  Timing first;
  long long tables_wasted = 0;
};

} // namespace

int run(int argc, char** argv)
{
  const char* conninfo = argc > 1 ? argv[1] : "dbname=postgres";
  const int rows = qEnvironmentVariableIsSet("BENCH_ROWS") ? qEnvironmentVariableIntValue("BENCH_ROWS") : 20000;
  db::Connection server;
  server.open(QStringLiteral("BENCH"), parse_conninfo(conninfo), {}, {});
  const QString name = QStringLiteral("bench_stock_%1").arg(QCoreApplication::applicationPid());
  server.exec(QStringLiteral("CREATE DATABASE ") + name);
  std::printf("server: %s; load average %s\n", qPrintable(server.server_version()), qPrintable(bench::load_average()));
  bool ok = true;
  {
    db::DataSource source = parse_conninfo(conninfo);
    source.insert(QStringLiteral("dbname"), name);
    db::Connection conn;
    conn.open(QStringLiteral("BENCH"), source, {}, {});
    QElapsedTimer t;
    t.start();
    create_company(conn);
    if (!schema::create_stock_tables(conn, kCompany).isEmpty())
      throw std::runtime_error("the stock tables could not be made");
    const QList<schema::StockTable> tables = schema::stock_tables(conn, kCompany);
    for (const schema::StockTable& table : tables)
      fill_stock_table(conn, table, rows);
    fill_bottling_documents(conn, kBottlingDocuments);
    for (const schema::DerivedFailure& f : schema::run_derived_objects(conn, kCompany))
      std::fprintf(stderr, "derived object %s not made: %s\n", qPrintable(f.object), qPrintable(f.message));
    create_floor(conn, tables);
    std::printf("company: %lld stock tables of %d lines (%lld lines) and %d bottling documents, made in %.1f s\n",
                static_cast<long long>(tables.size()), rows, static_cast<long long>(tables.size()) * rows,
                kBottlingDocuments, t.elapsed() / 1000.0);

    const QString item = QStringLiteral("s.company = 1 AND s.ofac = 'S03' AND s.icode = 'I042' AND s.chdate <= '%1'")
                           .arg(day_text(kBalanceDay));
    const QString month = QStringLiteral("'%1' AND '%2'").arg(day_text(kMonthFrom), day_text(kMonthTo));
    // The same, as a stock issue asks it: the store, item and day are the values of a statement.
    const QString any_item = QStringLiteral("s.company = $1 AND s.ofac = $2 AND s.icode = $3 AND s.chdate <= $4");
    const QString st_day_balance = QStringLiteral("SELECT sum(s.rcvd) - sum(s.issue) FROM st_day s WHERE ");
    const QList<Value> any_item_values{Value(kCompany), Value(QStringLiteral("S03")), Value(QStringLiteral("I042")),
                                       Value(kBalanceDay)};
    const QString any_item_arguments = QStringLiteral("1, 'S03', 'I042', '%1'").arg(day_text(kBalanceDay));
    // The stock tools' question is the one the stock issue sends; its floor the same question of the
    // plain table.
    const QString stock_tools = stores::store_stock_statement(conn, kCompany, QStringLiteral("S03"), QStringLiteral("I042"),
                                                              kBalanceDay).text;
    schema::StockTable floor_table;
    floor_table.name = QStringLiteral("stock_floor");
    const QString stock_tools_floor = stores::store_stock_question({floor_table}, {}, {});
    const Question questions[] = {
      {"an item's balance at a day as the stock tools ask it (the store's tables up to the day, one plan kept per store and year)",
       stock_tools, stock_tools_floor, QStringLiteral("s03"), QDate(1990, 1, 1), kBalanceDay, any_item_arguments, {}, any_item_values},
      {"an item's balance at a day (ST_DAY, one plan kept for any item and day), for comparison", st_day_balance + any_item,
       balance_floor(any_item), QStringLiteral("s03"), QDate(1990, 1, 1), kBalanceDay, any_item_arguments, {}, any_item_values},
      {"an item's balance at a day (ST_DAY, planned for the item and day each time), for comparison", st_day_balance + item,
       balance_floor(item), QStringLiteral("s03"), QDate(1990, 1, 1), kBalanceDay},
      {"an item's balance at a day (ST_DAY_ITM_BAL), for comparison",
       QStringLiteral("SELECT balqty, balval FROM st_day_itm_bal(1, 'S03', 'I042', '%1')").arg(day_text(kBalanceDay)),
       item_balance_floor(item), QStringLiteral("s03"), QDate(1990, 1, 1), kBalanceDay,
       QStringLiteral("1, 'S03', 'I042', '%1', 0, ''").arg(day_text(kBalanceDay)), balance_floor(item)},
      {"a month of the tax return (GST_RETURN)",
       QStringLiteral("SELECT count(*), sum(taxable) FROM gst_return2022_2023 WHERE edt BETWEEN ") + month,
       month_floor(month), QString(), kMonthFrom, kMonthTo},
    };
    QList<Figures> figures;
    for (const Question& q : questions) {
      const QString view_answer = answer(conn, q.view, q), floor_answer = answer(conn, q.floor, q);
      const Timing time = time_question(conn, q, q.floor);
      const Timing first = time_first_question(conninfo, name, q);
      const TablesRead read = tables_read(conn, q);
      const auto [planning_ms, execution_ms] = plan_and_run(conn, q);
      std::printf("%s: view %.2f ms, floor %.2f ms (medians of %d in one session), view / floor %.2f (median of the "
                  "turns' ratios)\n",
                  q.name, time.view_ms, time.floor_ms, kTurns, time.ratio);
      std::printf("  first in a session: view %.2f ms, floor %.2f ms (medians of %d), view / floor %.2f (median of the "
                  "turns' ratios)\n",
                  first.view_ms, first.floor_ms, kFirstTurns, first.ratio);
      if (!q.quantity_floor.isEmpty()) {
        const Timing quantity = time_question(conn, q, q.quantity_floor);
        std::printf("  against a floor of the quantity alone: view %.2f ms, floor %.2f ms, view / floor %.2f\n",
                    quantity.view_ms, quantity.floor_ms, quantity.ratio);
      }
      std::printf("  the %s on the server: planning %.2f ms, execution %.2f ms (medians)\n",
                  q.prepared_arguments.isEmpty() ? "view" : "prepared question", planning_ms, execution_ms);
      std::printf("  answer: view %s, floor %s: %s\n", qPrintable(view_answer), qPrintable(floor_answer),
                  view_answer == floor_answer ? "equal" : "DIFFERENT");
      std::printf("  EXPLAIN: %lld stock tables read, %lld of them cannot hold a line asked about%s%s\n",
                  static_cast<long long>(read.read.size()), static_cast<long long>(read.waste.size()),
                  read.waste.isEmpty() ? "" : ": ", qPrintable(read.waste.join(QStringLiteral(", "))));
      if (!read.waste.isEmpty())
        std::printf("  rows given by those tables: %lld\n", read.rows_wasted);
      ok = view_answer == floor_answer && ok;
      figures << Figures{time, first, static_cast<long long>(read.waste.size())};
    }
    const QStringList independent = tools_against_independent(conn);
    ok = bench::report_problems(QStringLiteral("the stock tools' answers differ from the lines' own columns"),
                                independent)
         && ok;
    if (independent.isEmpty())
      std::printf("the stock tools' answers for 3 stores, %d items and 3 days each: as the lines' own columns give them\n",
                  kItems / 25);
    const Figures& tools = figures.front();
    const Figures& tax_return = figures.back();
    std::printf("load average afterwards: %s\n", qPrintable(bench::load_average()));
    bench::print_aim(QStringLiteral("the stock tools' balance question / the plain table, in one session"),
                     tools.time.ratio, 2, bench::AimSide::AtMost, QStringLiteral("x"), 2);
    bench::print_aim(QStringLiteral("the stock tools' balance question / the plain table, first in a session"),
                     tools.first.ratio, 1.5, bench::AimSide::AtMost, QStringLiteral("x"), 2);
    bench::print_aim(QStringLiteral("stock tables the stock tools' balance question reads that cannot hold its lines"),
                     tools.tables_wasted, 0, bench::AimSide::AtMost, QString(), 0);
    bench::print_aim(QStringLiteral("a month of the tax return / the plain table, in one session"),
                     tax_return.time.ratio, 2, bench::AimSide::AtMost, QStringLiteral("x"), 2);
    bench::print_aim(QStringLiteral("stock tables a month of the tax return reads that cannot hold its lines"),
                     tax_return.tables_wasted, 0, bench::AimSide::AtMost, QString(), 0);
  }
  bench::drop_or_keep(server, {name});
  return ok ? 0 : 1;
}

int main(int argc, char** argv)
{
  return bench::run_main(argc, argv, run);
}
