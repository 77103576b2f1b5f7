// The opening stock of a new year and the items' stores.
#include "schema_fixture.h"

#include "schema/opening_stock.h"
#include "schema/stock_table.h"

#include <gtest/gtest.h>

namespace {

// Carries a year's closing stock into the next year's opening table, and fills in each item's
// stores, against a test database that already has the store MAIN. A test inserts its years,
// balances and movements first, then calls the schema function, then compares the stored rows as
// text. The helper that reads the rows joins each one with bars, so a single comparison covers
// quantity, value, date and period.
class OpeningStock : public ::testing::Test {
protected:
  void SetUp() override
  {
    conn = db.connect();
    conn.exec(QStringLiteral("INSERT INTO parameter (type, code, description, abvr) VALUES ('F', 1, 'Main store', 'MAIN')"));
  }
  QStringList rows(const QString& table)
  {
    // The casts drop the time of day and trailing zeros, so the text does not depend on the
    // columns' scale, and the ordering makes the list comparable by position.
    const db::Result r = conn.exec(QStringLiteral("SELECT company, ofac, icode, chdate::date, mth, year, rcvd::float8, "
                                                  "rcvdval::float8, issue::float8, opbal FROM %1 ORDER BY icode").arg(table));
    QStringList lines;
    for (int row = 0; row < r.rows(); ++row) {
      QStringList cells;
      for (int c = 0; c < r.columns(); ++c)
        cells << r.text(row, c);
      lines << cells.join(u'|');
    }
    return lines;
  }
  TestDatabase db;
  // Declared after db, so the connection is destroyed before the database it came from.
  db::Connection conn;
};

TEST_F(OpeningStock, ClosingStockOfThePreviousYearIsCarriedOnceHoweverOftenItRuns)
{
  conn.exec(QStringLiteral("INSERT INTO financial_year (company, year_from, year_to) VALUES "
                           "(1, '2023-04-01', '2024-03-31'), (1, '2024-04-01', '2025-03-31')"));
  conn.exec(QStringLiteral("CREATE TABLE st_day_opbal2023_2024 (LIKE st_day_opbal INCLUDING ALL)"));
  conn.exec(QStringLiteral("INSERT INTO st_day_opbal2023_2024 (company, ofac, icode, chdate, rcvd, issue, rcvdval, issueval, "
                           "opbal) VALUES (1, 'MAIN', 'A', '2023-03-31', 10, 0, 100, 0, 1)"));
  // Makes scmain2023_2024, which the insert below needs; an empty result means that no problem was
  // reported.
  ASSERT_TRUE(schema::create_stock_tables(conn, 1).isEmpty());
  conn.exec(QStringLiteral(
    "INSERT INTO scmain2023_2024 (company, ofac, icode, chdate, inout, rcvd, cfact, rate, currency_rate, vcdt) VALUES "
    "(1, 'MAIN', 'A', '2023-05-01', 'I', 5, 1, 20, 1, '2023-05-01'),"
    "(1, 'MAIN', 'A', '2023-06-01', 'O', 3, 1, 20, 1, '2023-06-01'),"
    // Free goods count in the quantity, rejected ones do not.
    "(1, 'MAIN', 'C', '2023-06-01', 'I', 4, 1, 10, 1, '2023-06-01'),"
    "(1, 'MAIN', 'B', '2023-07-01', 'I', 2, 1, 10, 1, '2023-07-01'),"
    "(1, 'MAIN', 'B', '2023-08-01', 'O', 2, 1, 10, 1, '2023-08-01')"));
  conn.exec(QStringLiteral("UPDATE scmain2023_2024 SET foc = 1, reject = 2 WHERE icode = 'C'"));

  // A: 10 + 5 - 3 = 12 pieces, worth 100 + 100 - 60 = 140. C: 4 received + 1 free - 2 rejected = 3
  // pieces, but the free one has no value, so (4 - 2) x 10 = 20. B comes to nothing and gets no
  // row. The date is the day before the new year begins.
  const QStringList expected{QStringLiteral("1|MAIN|A|2024-03-31|Mar|2024|12|140|0|1"),
                             QStringLiteral("1|MAIN|C|2024-03-31|Mar|2024|3|20|0|1")};
  // A second run that added to the first would show doubled rows or sums here.
  for (int run = 0; run < 2; ++run) {
    schema::CARRY_OPENING_STOCK(conn, 1, QDate(2024, 4, 1), QDate(2025, 3, 31));
    EXPECT_EQ(rows(QStringLiteral("st_day_opbal2024_2025")), expected) << "run " << run;
  }
}

TEST_F(OpeningStock, WithoutAPreviousYearTheBalanceBeforeTheYearIsCarried)
{
  conn.exec(QStringLiteral("INSERT INTO financial_year (company, year_from, year_to) VALUES (1, '2023-04-01', '2024-03-31')"));
  conn.exec(QStringLiteral("INSERT INTO st_day_opbal (company, ofac, icode, chdate, rcvd, issue, rcvdval, issueval, opbal) "
                           "VALUES (1, 'MAIN', 'A', '2023-01-10', 7, 2, 70, 20, 1), (1, 'MAIN', 'A', '2023-04-02', 9, 0, 90, 0, 1)"));
  // With no earlier financial year the source is st_day_opbal itself: 7 - 2 = 5 pieces worth 70 -
  // 20 = 50. The row of 2 April lies inside the year and stays out.
  schema::CARRY_OPENING_STOCK(conn, 1, QDate(2023, 4, 1), QDate(2024, 3, 31));
  EXPECT_EQ(rows(QStringLiteral("st_day_opbal2023_2024")), QStringList{QStringLiteral("1|MAIN|A|2023-03-31|Mar|2023|5|50|0|1")});
}

TEST_F(OpeningStock, AMissingPreviousOpeningTableWritesNothing)
{
  conn.exec(QStringLiteral("INSERT INTO financial_year (company, year_from, year_to) VALUES "
                           "(1, '2023-04-01', '2024-03-31'), (1, '2024-04-01', '2025-03-31')"));
  EXPECT_THROW(schema::CARRY_OPENING_STOCK(conn, 1, QDate(2024, 4, 1), QDate(2025, 3, 31)), db::Error);
  // to_regclass gives null for a name that does not exist, so false means the new year's table was
  // not left behind.
  EXPECT_FALSE(conn.exec(QStringLiteral("SELECT to_regclass('st_day_opbal2024_2025') IS NOT NULL")).value(0, 0).toBool());
}

TEST_F(OpeningStock, ItemsGetTheStoresTheyMovedIn)
{
  conn.exec(QStringLiteral("INSERT INTO parameter (type, code, description, abvr) VALUES ('F', 2, 'Annex', 'ANNEX'), "
                           "('F', 3, 'Yard', 'YARD')"));
  conn.exec(QStringLiteral("INSERT INTO stname (icode, wh) VALUES ('X', 'old'), ('Y', 'old'), ('Z', NULL)"));
  // A plain table takes the view's place so that the movements can be written directly.
  conn.exec(QStringLiteral("DROP VIEW st_day; CREATE TABLE st_day (ofac varchar(21), icode varchar(21))"));
  conn.exec(QStringLiteral("INSERT INTO st_day VALUES ('MAIN', 'X'), ('ANNEX', 'Y'), ('YARD', 'X'), ('MAIN', 'X')"));
  schema::FILL_ITEM_WAREHOUSES(conn);
  const db::Result r = conn.exec(QStringLiteral("SELECT icode, COALESCE(wh, '<null>') FROM stname ORDER BY icode"));
  // X moved twice in MAIN and once in YARD: each store is listed once, in quotes, and the old
  // value is replaced.
  EXPECT_EQ(r.text(0, 1), QStringLiteral("'MAIN','YARD'"));
  EXPECT_EQ(r.text(1, 1), QStringLiteral("'ANNEX'"));
  EXPECT_EQ(r.text(2, 1), QStringLiteral("<null>"));
}

} // namespace
