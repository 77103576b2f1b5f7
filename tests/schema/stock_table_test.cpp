// The stock tables of the stores and years, made from their one layout.
#include "schema_fixture.h"
#include "schema/derived_objects.h"

#include "schema/check_database.h"
#include "schema/stock_table.h"
#include "support/result_rows.h"

#include <gtest/gtest.h>

namespace {

class StockTableLayout : public ::testing::Test {
protected:
  void SetUp() override
  {
    conn = db.connect();
    conn.exec_script(QStringLiteral(
      "INSERT INTO financial_year (company, year_from, year_to) VALUES (1, '20230401', '20240331'), "
      "(1, '20240401', '20250331'), (2, '20240401', '20250331');"
      "INSERT INTO parameter (type, code, abvr) VALUES ('F', 1, 'MAIN'), ('F', 2, ' raw ');"
      // A table of an earlier layout, with a row of its own.
      "CREATE TABLE scmain2023_2024 (icode varchar(21), rcvd numeric);"
      "INSERT INTO scmain2023_2024 VALUES ('I1', 5);"));
  }
  QStringList columns(const QString& table)
  {
    QStringList order;
    const QMap<QString, QString> types = column_types(conn, table, &order);
    QStringList described;
    for (const QString& name : order)
      described << name + u' ' + types.value(name);
    return described;
  }
  TestDatabase db;
  db::Connection conn;
};

TEST_F(StockTableLayout, EveryStoreAndYearOfTheCompanyGetsTheOneLayoutAndTablesThatExistStay)
{
  EXPECT_TRUE(schema::create_stock_tables(conn, 1).isEmpty());
  const QStringList made = columns(QStringLiteral("scmain2024_2025"));
  EXPECT_EQ(made.first(), QStringLiteral("rowpos bigint"));
  EXPECT_TRUE(made.contains(QStringLiteral("expiry timestamp(0)")));
  for (const char* table : {"scraw2023_2024", "scraw2024_2025"})
    EXPECT_EQ(columns(QString::fromLatin1(table)), made) << table;
  EXPECT_EQ(columns(QStringLiteral("scmain2023_2024")), (QStringList{"icode varchar(21)", "rcvd numeric"}));
  EXPECT_EQ(rows_of(conn, QStringLiteral("SELECT * FROM scmain2023_2024")), (Rows{{"I1", "5"}}));
  EXPECT_TRUE(schema::create_stock_tables(conn, 1).isEmpty()) << "made once";
}

TEST_F(StockTableLayout, AStoreWhoseCodeCannotNameATableIsReportedAndTheOthersAreMade)
{
  conn.exec(QStringLiteral("INSERT INTO parameter (type, code, abvr) VALUES ('F', 3, 'X-Y')"));
  const QList<schema::StoreFailure> failures = schema::create_stock_tables(conn, 2);
  ASSERT_EQ(failures.size(), 1);
  EXPECT_EQ(failures.first().table, QStringLiteral("SCX-Y2024_2025"));
  EXPECT_FALSE(columns(QStringLiteral("scraw2024_2025")).isEmpty());
}

// The layout is the one the upgrade brings older stock tables to: a table made from it passes the
// upgrade untouched.
TEST_F(StockTableLayout, ATableOfTheLayoutGivesTheUpgradeNothingToDo)
{
  conn.exec(QStringLiteral("DROP TABLE scmain2023_2024"));
  ASSERT_TRUE(schema::create_stock_tables(conn, 1).isEmpty());
  // The views of the company's years, which the upgrade makes too.
  ASSERT_TRUE(schema::run_derived_objects(conn, 1).isEmpty());
  const QStringList before = layout_lines(conn);
  const schema::UpgradeReport report =
    schema::upgrade_company_database(conn, schema::StepValues{1, QStringLiteral("INR"), QStringLiteral(" 3. 1. -")},
                                     QDate(2024, 3, 15));
  EXPECT_TRUE(report.failures.isEmpty()) << schema::upgrade_summary(report).toStdString();
  EXPECT_EQ(layout_lines(conn), before);
}

} // namespace
