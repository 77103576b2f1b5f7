// The sales charts over sale documents, sale orders and the stock tables of several years, and
// the charts drawn by Qt Charts.
#include "sales/charts/qt_chart_target.h"
#include "sales/chart_target.h"
#include "sales/sales_charts.h"

#include "sales_company.h"
#include "schema/stock_table.h"
#include "support/connected_context.h"
#include "support/test_paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QtCharts/QBarSeries>
#include <QtCharts/QBarSet>
#include <QtCharts/QChartView>
#include <QtCharts/QLineSeries>

#include <gtest/gtest.h>

// Columns as failures show them.
inline void PrintTo(const ChartColumn& c, std::ostream* os)
{
  *os << "{" << c.label.toStdString() << ", " << c.value << "}";
}

namespace {

using Columns = QList<ChartColumn>;

// Fills a small company with sale documents, one sale order and stock rows before each test. The
// figures the tests expect are sums over these rows, so a changed or added row can shift several
// of them at once.
class SalesCharts : public ::testing::Test {
protected:
  SalesCharts()
  {
    // The default sales types written here are SALE out, SALE in and CSALE out. QUOTE is not among
    // them, so the QUOTE rows below must stay out of the charts.
    sign_in_sales_company(t.ctx, 1);
    db::Connection& conn = t.ctx.CS_BRIMVALETTA;
    // On 14 March company 1 sells 250 + 400 and takes back 100, a net 550. The 999 of the quote
    // and the 5000 of company 2 are there to show up in a total if the type or company filter is
    // lost.
    conn.exec(QStringLiteral(
      "INSERT INTO scheader (company, inout, tp, chdate, bamt, euser, esystem) VALUES "
      "(1, 'O', 'SALE', '2024-03-14', 250, 'ASHA', 'TILL1'), (1, 'I', 'SALE', '2024-03-14', 100, 'ASHA', 'TILL1'), "
      "(1, 'O', 'SALE', '2024-03-14', 400, 'RAVI', 'TILL2'), (1, 'O', 'QUOTE', '2024-03-14', 999, 'RAVI', 'TILL2'), "
      "(1, 'O', 'SALE', '2024-03-12', 99.6, 'ASHA', 'TILL1'), (2, 'O', 'SALE', '2024-03-14', 5000, 'ASHA', 'TILL1')"));
    // A sale order of three item rows, each repeating the order's cash payment.
    conn.exec(QStringLiteral(
      "INSERT INTO purchase (company, type, pofy, poseries, ponumber, approved, approveddate, approvedby, esystem, "
      "cash_amount, cheque_amount) SELECT 1, 'SALE', '2023-2024', 'SO', 5, 1, '2024-03-14', 'ASHA', 'TILL1', 200, 0 "
      "FROM generate_series(1, 3)"));
    // The store's MAIN and the two year spans match the table names scmain2022_2023 and
    // scmain2023_2024 used below, so these rows go in before the stock tables are created.
    conn.exec(QStringLiteral("INSERT INTO parameter (type, code, description, abvr) VALUES ('F', 1, 'Main store', 'MAIN')"));
    conn.exec(QStringLiteral("INSERT INTO financial_year (company, year_from, year_to) VALUES "
                             "(1, '2022-04-01', '2023-03-31'), (1, '2023-04-01', '2024-03-31')"));
    // EXPECT rather than ASSERT, because GoogleTest's fatal assertions cannot be used in a
    // constructor.
    EXPECT_TRUE(schema::create_stock_tables(conn, 1).isEmpty());
    // A category chart gets its label from the item's itype, matched to bcd: item A counts as
    // Drinks and item B as Snacks.
    conn.exec(QStringLiteral("INSERT INTO stname (icode, itype) VALUES ('A', 'D'), ('B', 'S')"));
    conn.exec(QStringLiteral("INSERT INTO st_item_category (bcd, description) VALUES ('D', 'Drinks'), ('S', 'Snacks')"));
    // The table name is put into the text with %1 since SQL cannot bind an identifier; the other
    // values are bound as $1 to $8 and must be passed in that order.
    const QString row = QStringLiteral("INSERT INTO %1 (company, icode, chdate, inout, tp, rcvd, sprate, nonovhd3, bamt) "
                                       "VALUES (1, $1, $2, $3, $4, $5, $6, $7, $8)");
    struct StockRow {
      const char* table;
      const char* item;
      QDate day;
      const char* inout;
      const char* tp;
      // The weekday chart adds up bamt, while the category charts use rcvd x sprate + charge. The
      // rows keep the two apart on purpose: 3 x 10 = 30 stands beside a bamt of 70.
      double rcvd, sprate, charge, bamt;
    };
    const StockRow rows[] = {
      {"scmain2022_2023", "A", QDate(2023, 3, 1), "O", "SALE", 1, 1, 0, 1000}, // before both windows
      {"scmain2022_2023", "A", QDate(2023, 3, 20), "O", "SALE", 3, 10, 0, 70}, // a Monday of the year before
      {"scmain2023_2024", "A", QDate(2023, 4, 5), "O", "SALE", 1, 10, 0, 10},  // Wednesday
      {"scmain2023_2024", "B", QDate(2023, 4, 6), "I", "SALE", 1, 4, 0, 4},    // Thursday, a return
      {"scmain2023_2024", "A", QDate(2024, 3, 11), "O", "SALE", 0, 0, 0, 30},  // Monday
      {"scmain2023_2024", "A", QDate(2024, 3, 14), "O", "SALE", 2, 10, 1, 50}, // Thursday
      {"scmain2023_2024", "A", QDate(2024, 3, 14), "I", "SALE", 1, 10, 0, 20},
      {"scmain2023_2024", "B", QDate(2024, 3, 14), "O", "SALE", 5, 4, 0, 0},
      {"scmain2023_2024", "B", QDate(2024, 3, 14), "O", "QUOTE", 100, 100, 0, 999},
    };
    for (const StockRow& r : rows)
      conn.exec(row.arg(QString::fromLatin1(r.table)),
                {Value(r.item), Value(r.day), Value(r.inout), Value(r.tp), Value(r.rcvd), Value(r.sprate), Value(r.charge),
                 Value(r.bamt)});
  }

  ChartContent period(const char* title, const QDate& date, const char* style = "Bars")
  {
    // A new target for each call, so that the count below covers this call alone. A period without
    // sales also counts as one drawing, since it shows the no-data chart.
    RecordingChartTarget chart;
    CHART_PERIOD_SALES(t.ctx, chart, QString::fromLatin1(title), date, QString::fromLatin1(style));
    EXPECT_EQ(chart.times, 1);
    return chart.shown;
  }

  ConnectedContext t;
};

TEST_F(SalesCharts, DaySalesByUserAndByComputer)
{
  RecordingChartTarget chart;
  // 250 sold less 100 returned by ASHA; the three rows of her sale order count 200 once.
  CHART_DAY_SALES(t.ctx, chart, QStringLiteral("User Sales for the Day"), QDate(2024, 3, 14));
  EXPECT_EQ(chart.shown.title, QStringLiteral("User Sales for the Day"));
  // Sale orders and sale documents are not merged, so ASHA has one column of 200 from the order
  // and one of 150 from the documents. The list comparison checks the order of the columns too.
  EXPECT_EQ(chart.shown.columns, (Columns{{QStringLiteral("RAVI"), 400}, {QStringLiteral("ASHA"), 200},
                                          {QStringLiteral("ASHA"), 150}}));
  EXPECT_EQ(chart.shown.label_size, 11);
  EXPECT_TRUE(chart.shown.labels_shown);
  CHART_DAY_SALES(t.ctx, chart, QStringLiteral("Computer Sales"), QDate(2024, 3, 14));
  EXPECT_EQ(chart.shown.columns, (Columns{{QStringLiteral("TILL2"), 400}, {QStringLiteral("TILL1"), 200},
                                          {QStringLiteral("TILL1"), 150}}));
  CHART_DAY_SALES(t.ctx, chart, QStringLiteral("User Sales for the Day"), QDate(2024, 3, 13));
  EXPECT_EQ(chart.shown.title, QStringLiteral("No Data Avaliable"));
  // An empty day still draws one column, without a label and with the value 0.
  EXPECT_EQ(chart.shown.columns, (Columns{{QString(), 0}}));
}

TEST_F(SalesCharts, PeriodCharts)
{
  // The last 30 sale days, the oldest on the left; 99.6 shown as 100.
  ChartContent c = period("Sales", {});
  EXPECT_EQ(c.title, QStringLiteral("Sales"));
  // 250 - 100 + 400 = 550: unlike the day charts, this one leaves out the 200 of the sale order.
  EXPECT_EQ(c.columns, (Columns{{QStringLiteral("12-Mar-2024"), 100}, {QStringLiteral("14-Mar-2024"), 550}}));
  EXPECT_EQ(c.label_size, 8);
  c = period("Sales", {}, "Line");
  EXPECT_EQ(c.style, ChartContent::Style::Line);
  // The line style replaces the title passed in.
  EXPECT_EQ(c.title, QStringLiteral("MONTH-1"));
  EXPECT_EQ(c.columns.size(), 2);
  EXPECT_EQ(c.label_place, ChartContent::LabelPlace::AbovePoint);
  EXPECT_EQ(c.label_red + c.label_green + c.label_blue, 0);

  // The 365 days up to today (15/03/2024) reach into the year before's table: Monday 70 + 30.
  c = period("DOW WISE SALE", {});
  // Thursday is 50 - 20 - 4 = 26, the 4 being the return of April 2023. The sale of 1000 on 1
  // March 2023 lies before the window and would show under Wednesday.
  EXPECT_EQ(c.columns, (Columns{{QStringLiteral("Thursday"), 26}, {QStringLiteral("Wednesday"), 10},
                                {QStringLiteral("Monday"), 100}}));

  // 2 x 10 + 1 less the return of 10; returns negative.
  c = period("Comparative Category Sales for the Day", QDate(2024, 3, 14));
  EXPECT_EQ(c.columns, (Columns{{QStringLiteral("Drinks"), 11}, {QStringLiteral("Snacks"), 20}}));

  // From 31 days before 10/04/2023, so the year before's table too; returns not negated.
  c = period("30 Day Comparative Category Sale", QDate(2023, 4, 10));
  // Drinks is 30 + 10 + 21 + 10 = 71 and Snacks 4 + 20 = 24. The given date sets only the start of
  // the window, so the rows of March 2024 count as well.
  EXPECT_EQ(c.columns, (Columns{{QStringLiteral("Snacks"), 24}, {QStringLiteral("Drinks"), 71}}));

  c = period("Comparative Category Sales for the Day", QDate(2024, 3, 13));
  EXPECT_EQ(c.title, QStringLiteral("No Data Avaliable"));
  EXPECT_TRUE(t.ui->prompts.isEmpty());
}

TEST_F(SalesCharts, FailingStatements)
{
  // With the table renamed, the statements that read it fail on the server. The period chart turns
  // this into one prompt and draws nothing, while the day chart lets the db::Error through to its
  // caller.
  t.ctx.CS_BRIMVALETTA.exec(QStringLiteral("ALTER TABLE scheader RENAME TO scheader_away"));
  RecordingChartTarget chart;
  CHART_PERIOD_SALES(t.ctx, chart, QStringLiteral("Sales"), {}, QStringLiteral("Bars"));
  EXPECT_EQ(chart.times, 0);
  ASSERT_EQ(t.ui->prompts.size(), 1);
  EXPECT_TRUE(t.ui->prompts[0].text.contains(QStringLiteral("scheader")));
  EXPECT_THROW(CHART_DAY_SALES(t.ctx, chart, QStringLiteral("User Sales for the Day"), QDate(2024, 3, 14)), db::Error);
}

// Drawn offscreen and kept in the build folder to look at.
TEST_F(SalesCharts, DrawnWithQtCharts)
{
  const QString folder = build_path(QStringLiteral("review/sales_charts"));
  QDir().mkpath(folder);
  auto* owned = new QChart; // the view owns its chart
  QChartView view(owned);
  QChart& chart = *owned;
  QtChartTarget target(chart);
  // The size is set before drawing because grab() renders the view at its current size.
  view.resize(800, 480);

  CHART_DAY_SALES(t.ctx, target, QStringLiteral("User Sales for the Day"), QDate(2024, 3, 14));
  ASSERT_EQ(chart.series().size(), 1);
  const auto* bars = qobject_cast<QBarSeries*>(chart.series()[0]);
  ASSERT_NE(bars, nullptr);
  // Each column is a bar set of its own holding a single value, which is why the value is read
  // with at(0) and the label from the set.
  ASSERT_EQ(bars->count(), 3);
  EXPECT_EQ(bars->barSets()[0]->label(), QStringLiteral("RAVI"));
  EXPECT_EQ(bars->barSets()[0]->at(0), 400);
  EXPECT_EQ(chart.title(), QStringLiteral("User Sales for the Day"));
  // Lets pending layout and paint events run before the picture is taken.
  QCoreApplication::processEvents();
  EXPECT_TRUE(view.grab().save(folder + QStringLiteral("/day_sales_bars.png")));

  CHART_PERIOD_SALES(t.ctx, target, QStringLiteral("Sales"), {}, QStringLiteral("Line"));
  // Still one series after a second drawing on the same chart: the bars must be gone before the
  // line is added.
  ASSERT_EQ(chart.series().size(), 1);
  const auto* line = qobject_cast<QLineSeries*>(chart.series()[0]);
  ASSERT_NE(line, nullptr);
  ASSERT_EQ(line->count(), 2);
  // Point 1 is the later day, 14 March, because the oldest day is on the left.
  EXPECT_EQ(line->at(1).y(), 550);
  EXPECT_EQ(chart.title(), QStringLiteral("MONTH-1"));
  // The chart lays itself out again on the event loop, in more than one round.
  for (int round = 0; round < 3; ++round)
    QCoreApplication::processEvents();
  EXPECT_TRUE(view.grab().save(folder + QStringLiteral("/last_days_line.png")));
}

} // namespace
