// The statements over every store's stock table of every financial year.
#include "schema/yearwise_store.h"

#include "support/result_rows.h"
#include "support/test_database.h"

#include <gtest/gtest.h>

namespace {

// Company 1 with the years 2022-23 and 2023-24 (entered out of order) and the stores MAIN, " RAW "
// and SPARE listed by code, not by name; company 2 has a year of its own.
class StockTables : public ::testing::Test {
protected:
  void SetUp() override
  {
    conn = db.connect();
    // The padded ' RAW ' must come out trimmed in table names. The row of type D and the year of
    // company 2 are there to be ignored: either one getting through would change the expected six
    // names.
    conn.exec_script(QStringLiteral(
      "INSERT INTO financial_year (company, year_from, year_to) VALUES "
      "(1, '20230401', '20240331'), (1, '20220401', '20230331'), (2, '20210401', '20220331');"
      "INSERT INTO parameter (type, code, abvr) VALUES ('F', 3, 'SPARE'), ('F', 1, 'MAIN'), ('F', 2, ' RAW '), "
      "('D', 1, 'ADM');"));
  }
  // Gives only the statement text for company 1. Tests that need the failures or another company
  // call YEARWISE_STORE_SQL themselves.
  QString run(schema::YearwiseStatement s) { return schema::YEARWISE_STORE_SQL(conn, 1, s).text; }

  TestDatabase db;
  db::Connection conn;
};

TEST_F(StockTables, TwoYearsAndThreeStoresGiveSixTablesInYearThenStoreOrder)
{
  QStringList names;
  for (const schema::StockTable& t : schema::stock_tables(conn, 1))
    names << t.name;
  // Two years times three stores. The year is the outer loop, sorted by its start although 2023
  // was inserted first, and the stores follow code order 1, 2, 3 although SPARE was inserted
  // first.
  EXPECT_EQ(names, (QStringList{"SCMAIN2022_2023", "SCRAW2022_2023", "SCSPARE2022_2023", "SCMAIN2023_2024",
                                "SCRAW2023_2024", "SCSPARE2023_2024"}));

  schema::YearwiseStatement s;
  // Each $$$ becomes the table name, and the name is also appended after the prefix. The closing
  // text comes once, after the last table, so that ORDER BY applies to the whole union; six
  // selects need five UNION ALL.
  s.prefix = QStringLiteral("SELECT '$$$' FROM ");
  s.closing = QStringLiteral(" ORDER BY 1");
  const QString joined = run(s);
  EXPECT_EQ(joined.count(QStringLiteral(" UNION ALL ")), 5);
  EXPECT_TRUE(joined.startsWith(QStringLiteral("SELECT 'SCMAIN2022_2023' FROM SCMAIN2022_2023 UNION ALL ")));
  EXPECT_TRUE(joined.endsWith(QStringLiteral("FROM SCSPARE2023_2024 ORDER BY 1")));

  // A numeric mode picks one table counted from zero, so 1 is the second, SCRAW2022_2023. With six
  // tables the last valid number is 5, and 6 gives empty text instead of an error.
  s.mode = QStringLiteral("1");
  EXPECT_EQ(run(s), QStringLiteral("SELECT 'SCRAW2022_2023' FROM SCRAW2022_2023 ORDER BY 1"));
  s.mode = QStringLiteral("6");
  EXPECT_EQ(run(s), QString()) << "past the last table";
}

TEST_F(StockTables, YearsAreChosenByTheirDaysAndStoresByBoundNames)
{
  schema::YearwiseStatement s;
  s.prefix = QStringLiteral("SELECT 1 FROM ");
  // The earlier year ends on 31 March 2023, one day before this date, and drops out. Store names
  // match whatever their case, and the name with quotes in it is compared as a plain value, so it
  // matches no store and widens nothing.
  s.tables.from = QDate(2023, 4, 1);
  s.tables.stores = {QStringLiteral("raw"), QStringLiteral("MAIN') OR ('1'='1")};
  EXPECT_EQ(run(s), QStringLiteral("SELECT 1 FROM SCRAW2023_2024"));
  // Clears the from date and the store list before the next check. The year 2022-23 runs past 31
  // December 2022 but has begun by then, so all three of its tables stay.
  s.tables = {};
  s.tables.to = QDate(2022, 12, 31);
  EXPECT_EQ(run(s).count(QStringLiteral("2022_2023")), 3);
  EXPECT_FALSE(run(s).contains(QStringLiteral("2023_2024")));
  EXPECT_EQ(schema::YEARWISE_STORE_SQL(conn, 3, s).text, QString()) << "a company without years";
}

TEST_F(StockTables, AStoreThatCannotNameATableIsLeftOutAndReported)
{
  conn.exec(QStringLiteral("INSERT INTO parameter (type, code, abvr) VALUES ('F', 4, 'A;DROP')"));
  QList<schema::StoreFailure> refused;
  const QList<schema::StockTable> tables = schema::stock_tables(conn, 1, {}, &refused);
  EXPECT_EQ(tables.size(), 6);
  // One refusal for each of the two years, while the six tables of the valid stores are still
  // returned.
  ASSERT_EQ(refused.size(), 2);
  EXPECT_EQ(refused[0].table, QStringLiteral("SCA;DROP2022_2023"));
}

TEST_F(StockTables, ModeERunsOnEveryTableAndAFailingTableDoesNotStopTheOthers)
{
  // The RAW table of 2023-24 is left out on purpose, so the middle one of the three chosen tables
  // fails.
  conn.exec_script(QStringLiteral("CREATE TABLE scmain2023_2024 (qty numeric); CREATE TABLE scspare2023_2024 (qty numeric)"));
  schema::YearwiseStatement s;
  s.prefix = QStringLiteral("INSERT INTO ");
  s.suffix = QStringLiteral(" (qty) VALUES ($1)");
  s.second = QStringLiteral("UPDATE $$$ SET qty = qty * 2");
  s.third = QStringLiteral("UPDATE $$$ SET qty = qty + 1");
  s.mode = QStringLiteral("E");
  s.tables.from = QDate(2023, 4, 1);
  s.params = {Value(5)};
  const schema::YearwiseResult r = schema::YEARWISE_STORE_SQL(conn, 1, s);
  // The statements run in order on each table: 5 is inserted, doubled to 10, then raised to 11.
  // Swapping the second and third would give 12. SPARE comes after the missing RAW, so its 11
  // shows that the run went on.
  EXPECT_EQ(column_of(conn, QStringLiteral("SELECT qty FROM scmain2023_2024 UNION ALL SELECT qty FROM scspare2023_2024")),
            (QStringList{"11", "11"}));
  ASSERT_EQ(r.failures.size(), 3) << "the missing table's three statements";
  EXPECT_EQ(r.failures[0].table, QStringLiteral("SCRAW2023_2024"));

  // With existing_only the missing table is passed over before any statement is tried, so nothing
  // is reported.
  s.tables.existing_only = true;
  EXPECT_TRUE(schema::YEARWISE_STORE_SQL(conn, 1, s).failures.isEmpty());
}

} // namespace
