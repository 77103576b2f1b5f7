// The store views of a company with a store and two years of stock tables (2022-23 and 2023-24),
// made as a new company is, whose current year was 2022-23 when the views were first made and is
// now 2023-24, as after a change of year.
#include "schema_fixture.h"

#include "schema/derived_objects.h"
#include "schema/financial_year.h"
#include "schema/stock_table.h"
#include "support/result_rows.h"

#include <gtest/gtest.h>

namespace {

const schema::YearSpan kEarlier{QDate(2022, 4, 1), QDate(2023, 3, 31)};
const schema::YearSpan kCurrent{QDate(2023, 4, 1), QDate(2024, 3, 31)};

class StoreYears : public ::testing::Test {
protected:
  void SetUp() override
  {
    schema::create_company_database(test_server(), scratch.name(), test_company(), kVersion);
    conn = scratch.connect();
    conn.exec(QStringLiteral("INSERT INTO financial_year (company, year_from, year_to) VALUES (1, $1, $2)"),
              {Value(kEarlier.from), Value(kEarlier.to)});
    schema::add_year_group_columns(conn, kEarlier);
    conn.exec(QStringLiteral("INSERT INTO parameter (type, code, abvr) VALUES ('F', 1, 'MAIN')"));
    ASSERT_TRUE(schema::create_stock_tables(conn, 1).isEmpty());
    conn.exec_script(QStringLiteral(
      "INSERT INTO scmain2022_2023 (company, inout, chfy, ofac, chseries, chnumber, chdate, vcdt, icode, rcvd) "
      "VALUES (1, 'I', '2022-2023', 'MAIN', 'GR/', 7, '20230110', '20230110', 'I1', 5);"
      "INSERT INTO scmain2023_2024 (company, inout, chfy, ofac, chseries, chnumber, chdate, vcdt, icode, rcvd) "
      "VALUES (1, 'I', '2023-2024', 'MAIN', 'GR/', 1, '20230410', '20230410', 'I1', 3);"));
    set_current_year(kEarlier);
    expect_no_failure(schema::run_derived_objects(conn, 1));
    set_current_year(kCurrent);
  }

  void set_current_year(const schema::YearSpan& year)
  {
    conn.exec(QStringLiteral("UPDATE brimvaletta SET year_from = $1, year_to = $2 WHERE company = 1"),
              {Value(year.from), Value(year.to)});
  }

  static void expect_no_failure(const QList<schema::DerivedFailure>& failures)
  {
    for (const schema::DerivedFailure& f : failures)
      ADD_FAILURE() << f.object.toStdString() << ": " << f.message.toStdString();
  }

  // The current-year store views of both years that the database has.
  QStringList store_views()
  {
    return column_of(conn, QStringLiteral("SELECT relname::text FROM pg_class WHERE relkind = 'v' AND relnamespace = "
                                          "current_schema()::regnamespace AND relname ~ '^scmain20.*_(max|blps_.*)$' "
                                          "ORDER BY relname"));
  }

  const QString kVersion = QStringLiteral(" 3. 1. -");
  const QStringList kEveryYearsViews{
    "scmain2022_2023_blps_chinfo", "scmain2022_2023_blps_found", "scmain2022_2023_blps_max", "scmain2022_2023_max",
    "scmain2023_2024_blps_chinfo", "scmain2023_2024_blps_found", "scmain2023_2024_blps_max", "scmain2023_2024_max"};
  ScratchDatabase scratch;
  db::Connection conn;
};

// The earlier year's views read functions that the run makes again: they are replaced in place,
// and the earlier year's views keep answering.
TEST_F(StoreYears, RunAfterAChangeOfYearFailsNowhereAndKeepsTheEarlierYearsViews)
{
  expect_no_failure(schema::run_derived_objects(conn, 1));

  EXPECT_EQ(store_views(), kEveryYearsViews);
  EXPECT_EQ(rows_of(conn, QStringLiteral("SELECT dc FROM scmain2022_2023_blps_found")),
            (Rows{{"2022-2023GR/         7Jan 10 2023 12:00AM"}}));
  EXPECT_EQ(rows_of(conn, QStringLiteral("SELECT dc FROM scmain2023_2024_blps_chinfo")),
            (Rows{{"2023-2024GR/         1Apr 10 2023 12:00AM"}}));
}

// The upgrade drops every year's store views before its steps, and makes them all again.
TEST_F(StoreYears, UpgradeKeepsTheStoreViewsOfEveryYear)
{
  const schema::UpgradeReport report =
    schema::upgrade_company_database(conn, schema::StepValues{1, QString(), kVersion}, QDate(2024, 3, 15));

  EXPECT_TRUE(report.failures.isEmpty()) << schema::upgrade_summary(report).toStdString();
  EXPECT_EQ(store_views(), kEveryYearsViews);
  EXPECT_EQ(rows_of(conn, QStringLiteral("SELECT chseries, mxn FROM scmain2022_2023_max")), (Rows{{"GR/", "7"}}));
}

} // namespace
