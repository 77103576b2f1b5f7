// The net received quantity and the landed unit rate of a stock-table line: the program's own
// computation and the SQL the stock statements use, held against each other and against values
// worked by hand, over rows of a real stock table.
#include "stores/stock_row.h"

#include "schema/stock_table.h"
#include "schema/stock_valuation.h"
#include "support/test_database.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>

namespace {

struct Case {
  const char* label;
  const char* columns; // of the stock table
  const char* values;
  double net;          // worked by hand
  double net_free;
  double rate;
};

// clang-format off
const Case kCases[] = {
  {"plain receipt", "rcvd, rate", "10, 20", 10, 10, 20},
  // Nothing is left of the receipt: the excise amount is shared by 1, not by 0.
  {"net quantity 0 shares amounts by 1", "rcvd, reject, rate, excise", "10, 10, 5, 50", 0, 0, 55},
  {"shortage as a percentage of the received", "rcvd, short, shortpcnt, rate", "200, 5, 1, 1", 190, 190, 1},
  // 100 + 10 % excise (10) + 2 % cess on it (0.2) = 110.2; less 5 % = 104.69; plus 12 % tax =
  // 117.2528; plus 1 % other = 118.425328; at currency rate 2 and 4 base units a unit: 59.212664;
  // plus overhead 8 / 4 and further rate 0.5.
  {"percentages one on another, in base units and company currency",
   "rcvd, cfact, rate, excise, excisepcnt, excess, excesspcnt, discount, discpcnt, tax, taxpcnt, other, otherpcnt, "
   "currency_rate, ovhd, org_rt",
   "10, 4, 100, 10, 1, 2, 1, 5, 1, 12, 1, 1, 1, 2, 8, 0.5", 40, 40, 61.712664},
  // Amounts of the whole line are shared by the net quantity 10 (free goods left out):
  // 10 + 2 + 0.5 - 1 + 3 + 4.
  {"amounts per net unit", "rcvd, foc, reject, rate, excise, excess, discount, tax, other",
   "12, 3, 2, 10, 20, 5, 10, 30, 40", 10, 13, 18.5},
  {"further charges before the cut-over do not count", "vcdt, rcvd, foc, rate, nonovhd, nonovhd7, nonovhd3, other, otherpcnt",
   "'2007-09-30', 10, 2, 100, 50, 30, 20, 10, 1", 10, 12, 110},
  {"an empty voucher day is before the cut-over", "rcvd, foc, rate, nonovhd, nonovhd7, nonovhd3, other, otherpcnt",
   "10, 2, 100, 50, 30, 20, 10, 1", 10, 12, 110},
  // 100 + 50 / 10 excise + 30 / 10 cess = 108; other 10 % of 108 + 20 / 10 = 11; 119 less the
  // charges 50 + 30 taken out again over the 12 units with free goods.
  {"from the cut-over on they raise the bases and are taken out again",
   "vcdt, rcvd, foc, rate, nonovhd, nonovhd7, nonovhd3, other, otherpcnt",
   "'2007-10-01', 10, 2, 100, 50, 30, 20, 10, 1", 10, 12, 119 - 80.0 / 12},
  {"an empty currency rate counts as 1", "rcvd, cfact, rate, ovhd, org_rt, currency_rate", "5, 2, 10, 2, 0.5, NULL", 10, 10, 6.5},
  {"a currency rate of 0 counts as 1", "rcvd, cfact, rate, ovhd, org_rt, currency_rate", "5, 2, 10, 2, 0.5, 0", 10, 10, 6.5},
  {"an empty conversion factor counts as 1", "rcvd, rate, cfact", "5, 10, NULL", 5, 5, 10},
  {"a conversion factor of 0 counts as 1", "rcvd, rate, cfact", "5, 10, 0", 5, 5, 10},
};
// clang-format on

class LandedRate : public ::testing::Test {
protected:
  void SetUp() override
  {
    conn = db.connect();
    conn.exec_script(QStringLiteral("INSERT INTO parameter (type, code, abvr) VALUES ('F', 1, 'MAIN');"
                                    "INSERT INTO financial_year (company, year_from, year_to) VALUES (1, '20230401', '20240331')"));
    ASSERT_TRUE(schema::create_stock_tables(conn, 1).isEmpty());
    for (const Case& c : kCases)
      conn.exec(QStringLiteral("INSERT INTO scmain2023_2024 (itemname, inout, %1) VALUES ($1, 'I', %2)")
                  .arg(QString::fromLatin1(c.columns), QString::fromLatin1(c.values)),
                {Value(QString::fromLatin1(c.label))});
  }

  static void expect_near(double actual, double expected, const char* what, const char* label)
  {
    EXPECT_NEAR(actual, expected, 1e-9 * std::max(1.0, std::abs(expected))) << what << ": " << label;
  }

  TestDatabase db;
  db::Connection conn;
};

TEST_F(LandedRate, TheProgramAndTheStockStatementsValueEveryLineAlike)
{
  const db::RecordMap<stores::StockRow> map = stores::stock_row_map(QStringLiteral("scmain2023_2024"));
  const db::Result r = conn.exec(
    QStringLiteral("SELECT %1, s.itemname, v.net_qty::float8, v.net_qty_free::float8, v.landed_rate::float8 "
                   "FROM scmain2023_2024 s%2 ORDER BY s.rowpos")
      .arg(map.select_list(QStringLiteral("s")), schema::stock_line_valuation(QStringLiteral("s"), QStringLiteral("v"))));
  ASSERT_EQ(r.rows(), static_cast<int>(std::size(kCases)));
  const QList<stores::StockRow> rows = map.read(r);
  for (int i = 0; i < r.rows(); ++i) {
    const Case& c = kCases[i];
    ASSERT_EQ(r.text(i, r.column_index(QStringLiteral("itemname"))), QString::fromLatin1(c.label));
    const auto sql = [&](const char* column) { return r.value(i, r.column_index(QString::fromLatin1(column))).toDouble(); };
    expect_near(sql("net_qty"), c.net, "SQL net quantity", c.label);
    expect_near(sql("net_qty_free"), c.net_free, "SQL net quantity with free goods", c.label);
    expect_near(sql("landed_rate"), c.rate, "SQL landed unit rate", c.label);
    expect_near(stores::net_received_qty(rows[i], false), c.net, "net quantity", c.label);
    expect_near(stores::net_received_qty(rows[i], true), c.net_free, "net quantity with free goods", c.label);
    expect_near(stores::landed_unit_rate(rows[i]), c.rate, "landed unit rate", c.label);
  }
}

TEST_F(LandedRate, ExpressionsStandInAWhereClauseOfAnyStatement)
{
  // The open receipts of an item, as the issue valuation selects them: the net quantity with free
  // goods above what was issued, with their rate, written straight into the statement.
  conn.exec(QStringLiteral("UPDATE scmain2023_2024 SET icode = 'I1', issue = 9"));
  const db::Result r = conn.exec(QStringLiteral("SELECT itemname, %1::float8 FROM scmain2023_2024 WHERE icode = 'I1' "
                                                "AND COALESCE(issue, 0) < %2 ORDER BY rowpos")
                                   .arg(schema::landed_unit_rate_sql(QString()),
                                        schema::net_received_qty_sql(QStringLiteral("scmain2023_2024"), true)));
  QStringList open;
  for (int row = 0; row < r.rows(); ++row)
    open << r.text(row, 0);
  QStringList expected;
  for (const Case& c : kCases)
    if (c.net_free > 9)
      expected << QString::fromLatin1(c.label);
  EXPECT_EQ(open, expected);
  EXPECT_NEAR(r.value(0, 1).toDouble(), 20, 1e-9);
}

} // namespace
