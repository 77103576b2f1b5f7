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

// Two more companies in the database: the second with a year the first does not have (the calendar
// year 2024) and a line in the store's table of that year, the third with the first's current year
// (whose tables are the first's). The first company's upgrade has run.
class OtherCompanies : public StoreYears {
protected:
  void SetUp() override
  {
    StoreYears::SetUp();
    const schema::YearSpan later{QDate(2024, 1, 1), QDate(2024, 12, 31)};
    conn.exec(QStringLiteral("INSERT INTO brimvaletta (company, year_from, year_to) VALUES (2, $1, $2)"),
              {Value(later.from), Value(later.to)});
    conn.exec(QStringLiteral("INSERT INTO financial_year (company, year_from, year_to) VALUES (2, $1, $2)"),
              {Value(later.from), Value(later.to)});
    schema::add_year_group_columns(conn, later);
    ASSERT_TRUE(schema::create_stock_tables(conn, 2).isEmpty());
    conn.exec(QStringLiteral("INSERT INTO brimvaletta (company, year_from, year_to) VALUES (3, $1, $2)"),
              {Value(kCurrent.from), Value(kCurrent.to)});
    conn.exec(QStringLiteral("INSERT INTO financial_year (company, year_from, year_to) VALUES (3, $1, $2)"),
              {Value(kCurrent.from), Value(kCurrent.to)});
    conn.exec(QStringLiteral("INSERT INTO scmain2024_2024 (company, inout, chfy, ofac, chseries, chnumber, chdate, "
                             "vcdt, icode, rcvd) VALUES (2, 'I', '2024-2024', 'MAIN', 'GR/', 4, '20240510', '20240510', "
                             "'I2', 4)"));
    expect_no_failure(upgrade(1));
  }

  QList<schema::DerivedFailure> upgrade(int company)
  {
    QList<schema::DerivedFailure> failures;
    for (const schema::UpgradeFailure& f :
         schema::upgrade_company_database(conn, schema::StepValues{company, QString(), kVersion}, QDate(2024, 3, 15)).failures)
      failures << schema::DerivedFailure{QStringLiteral("step %1 %2").arg(f.step).arg(f.what), f.message, f.sqlstate};
    return failures;
  }

  // The views named by a year: the accounts' and the tax return's, and the store's of a year.
  QStringList year_views()
  {
    return column_of(conn, QStringLiteral("SELECT relname::text FROM pg_class WHERE relkind = 'v' AND relnamespace = "
                                          "current_schema()::regnamespace AND relname ~ "
                                          "'^((ac_day_grp_tb|ac_day_ref_tb|gst_return)20|scmain20.*_(max|blps_.*|po_rcvd)$)' "
                                          "ORDER BY relname"));
  }

  // Every year of the companies, each family once.
  const QStringList kYearViews{
    "ac_day_grp_tb2022_2023",      "ac_day_grp_tb2023_2024",      "ac_day_grp_tb2024_2024",     "ac_day_ref_tb2022_2023",
    "ac_day_ref_tb2023_2024",      "ac_day_ref_tb2024_2024",      "gst_return2022_2023",        "gst_return2023_2024",
    "gst_return2024_2024",         "scmain2022_2023_blps_chinfo", "scmain2022_2023_blps_found", "scmain2022_2023_blps_max",
    "scmain2022_2023_max",         "scmain2022_2023_po_rcvd",     "scmain2023_2024_blps_chinfo", "scmain2023_2024_blps_found",
    "scmain2023_2024_blps_max",    "scmain2023_2024_max",         "scmain2023_2024_po_rcvd",    "scmain2024_2024_blps_chinfo",
    "scmain2024_2024_blps_found",  "scmain2024_2024_blps_max",    "scmain2024_2024_max",        "scmain2024_2024_po_rcvd"};
};

// The second company's upgrade makes the views of every year of the database, and the stock views
// over every year's table (each once); the first company's own run afterwards keeps them all.
TEST_F(OtherCompanies, UpgradeOfOneCompanyKeepsTheOthersViewsOfEveryYear)
{
  const auto expect_every_year = [&](const char* after) {
    EXPECT_EQ(year_views(), kYearViews) << after;
    EXPECT_EQ(rows_of(conn, QStringLiteral("SELECT chseries, mxn FROM scmain2022_2023_max")), (Rows{{"GR/", "7"}})) << after;
    EXPECT_EQ(rows_of(conn, QStringLiteral("SELECT company, icode, sum(rcvd) FROM st_day GROUP BY 1, 2 ORDER BY 1, 2")),
              (Rows{{"1", "I1", "8"}, {"2", "I2", "4"}}))
      << after;
    EXPECT_EQ(rows_of(conn, QStringLiteral("SELECT icode, bal FROM scmain_rgp_bal ORDER BY icode, bal")),
              (Rows{{"I1", "3"}, {"I1", "5"}, {"I2", "4"}}))
      << after;
    // A year's tax return reads its own year's table, not that of another company's year it overlaps.
    EXPECT_EQ(rows_of(conn, QStringLiteral("SELECT pg_get_viewdef('gst_return2023_2024'::regclass) ~ 'scmain2024_2024'")),
              (Rows{{"f"}}))
      << after;
  };

  expect_no_failure(upgrade(2));
  expect_every_year("the second company's upgrade");

  expect_no_failure(schema::run_derived_objects(conn, 1));
  expect_every_year("the first company's run");
}

// The first company's earlier table still keeps its months as text (its own upgrade left it, say):
// the second company's upgrade, whose views read that table too, converts it first, and makes again
// the index that the conversion of the expiry drops.
TEST_F(OtherCompanies, UpgradeOfOneCompanyBringsTheOthersStockTablesToTheLayoutItsViewsRead)
{
  expect_no_failure(schema::drop_derived_views(conn));
  conn.exec_script(QStringLiteral(
    "ALTER TABLE scmain2022_2023 ALTER COLUMN mfddt TYPE varchar(20), ALTER COLUMN expiry TYPE varchar(20);"
    "UPDATE scmain2022_2023 SET mfddt = '07/2021', expiry = '09/2023';"));

  expect_no_failure(upgrade(2));

  EXPECT_EQ(rows_of(conn, QStringLiteral("SELECT mfddt::date, expiry::date FROM scmain2022_2023")),
            (Rows{{"2021-07-01", "2023-09-28"}}));
  EXPECT_EQ(rows_of(conn, QStringLiteral("SELECT to_regclass('scmain2022_2023_batch_bal_ndx') IS NOT NULL")), (Rows{{"t"}}));
  EXPECT_EQ(year_views(), kYearViews);
}

} // namespace
