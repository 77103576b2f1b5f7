// The stock tables of the stores and years, made from their one layout.
#include "schema_fixture.h"
#include "schema/derived_objects.h"

#include "schema/check_database.h"
#include "schema/financial_year.h"
#include "schema/stock_table.h"
#include "support/result_rows.h"

#include <gtest/gtest.h>

namespace {

// The check of a line's INOUT as the server writes it back.
const QString kInoutCheck = QStringLiteral(
  "CHECK (((\"inout\" IS NOT NULL) AND ((\"inout\")::text = ANY ((ARRAY['I'::character varying, "
  "'O'::character varying])::text[]))))");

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
    for (int first : {2023, 2024})
      schema::add_year_group_columns(conn, {QDate(first, 4, 1), QDate(first + 1, 3, 31)});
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

// A table made like another store's or year's takes its layout and indexes but the check of its own
// year; lines put in outside that year leave it without the check, which is reported.
TEST_F(StockTableLayout, ATableMadeLikeAnotherChecksItsOwnYear)
{
  conn.exec(QStringLiteral("DROP TABLE scmain2023_2024"));
  ASSERT_TRUE(schema::create_stock_tables(conn, 1).isEmpty());
  const schema::StockTable next{QStringLiteral("SCMAIN2025_2026"), QStringLiteral("MAIN"), QDate(2025, 4, 1), QDate(2026, 3, 31)};
  EXPECT_EQ(schema::create_stock_table_like(conn, next, QStringLiteral("SCMAIN2024_2025")), QString());
  EXPECT_EQ(columns(QStringLiteral("scmain2025_2026")), columns(QStringLiteral("scmain2024_2025")));
  const QString checks = QStringLiteral("SELECT conname || ' ' || pg_get_constraintdef(oid) FROM pg_constraint "
                                        "WHERE conrelid = '%1'::regclass AND contype = 'c' ORDER BY conname");
  EXPECT_EQ(rows_of(conn, checks.arg(QStringLiteral("scmain2025_2026"))),
            (Rows{{"scmain2025_2026_in_year CHECK (((chdate >= '2025-04-01'::date) AND (chdate < '2026-04-01'::date)))"},
                  {QStringLiteral("scmain2025_2026_inout ") + kInoutCheck}}));

  const schema::StockTable later{QStringLiteral("SCRAW2026_2027"), QStringLiteral("RAW"), QDate(2026, 4, 1), QDate(2027, 3, 31)};
  const QString problem = schema::create_stock_table_like(conn, later, QStringLiteral("SCMAIN2024_2025"), [&] {
    conn.exec(
      QStringLiteral("INSERT INTO scraw2026_2027 (company, inout, icode, chdate) VALUES (0, 'I', 'I1', '20250401')"));
  });
  EXPECT_TRUE(problem.contains(QStringLiteral("SCRAW2026_2027 has 1 lines dated outside its year"))) << problem.toStdString();
  EXPECT_EQ(rows_of(conn, checks.arg(QStringLiteral("scraw2026_2027"))),
            (Rows{{QStringLiteral("scraw2026_2027_inout ") + kInoutCheck}}));
  EXPECT_EQ(rows_of(conn, QStringLiteral("SELECT icode FROM scraw2026_2027")), (Rows{{"I1"}}));
}

// Two companies whose years of one name have other days (April to March, July to June) share the
// table of that name: each company's lines within its own year are taken, whichever company's year
// made the table; a line outside its company's year (or, for a line of no company, outside all the
// table's years) is refused in words.
TEST_F(StockTableLayout, CompaniesWhoseYearsOfOneNameHaveOtherDaysShareTheTable)
{
  conn.exec(QStringLiteral("DROP TABLE scmain2023_2024"));
  conn.exec(
    QStringLiteral("INSERT INTO financial_year (company, year_from, year_to) VALUES (3, '20230701', '20240630')"));
  ASSERT_TRUE(schema::create_stock_tables(conn, 1).isEmpty());
  ASSERT_TRUE(schema::create_stock_tables(conn, 3).isEmpty());
  const struct {
    int company;
    const char* day;
    const char* refusal; // empty when the line is taken
  } cases[] = {
    {1, "20230401", ""},
    {1, "20240331", ""},
    {3, "20230701", ""},
    {3, "20240515", ""},
    {3, "20240630", ""},
    {1, "20240515",
     "A stock line of company 1 dated 15-05-2024 cannot be kept in SCMAIN2023_2024, which holds that company's days "
     "from 01-04-2023 to 31-03-2024: it belongs to the stock table of the financial year of its day."},
    {3, "20230515",
     "A stock line of company 3 dated 15-05-2023 cannot be kept in SCMAIN2023_2024, which holds that company's days "
     "from 01-07-2023 to 30-06-2024: it belongs to the stock table of the financial year of its day."},
    {0, "20240701",
     "A stock line of company 0 dated 01-07-2024 cannot be kept in SCMAIN2023_2024, which holds that company's days "
     "from 01-04-2023 to 30-06-2024: it belongs to the stock table of the financial year of its day."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(QStringLiteral("company %1, %2").arg(c.company).arg(QString::fromLatin1(c.day)).toStdString());
    const QString insert = QStringLiteral(
      "INSERT INTO scmain2023_2024 (company, inout, icode, chdate) VALUES ($1, 'I', 'I1', $2::date)");
    try {
      conn.exec(insert, {Value(c.company), Value(QString::fromLatin1(c.day))});
      EXPECT_STREQ(c.refusal, "") << "taken";
    } catch (const db::Error& e) {
      EXPECT_EQ(e.sqlstate(), QStringLiteral("23514"));
      EXPECT_EQ(e.message(), QString::fromLatin1(c.refusal));
    }
  }
  EXPECT_EQ(
    rows_of(conn, QStringLiteral("SELECT company::text, chdate::text FROM scmain2023_2024 ORDER BY 1, 2")),
    (Rows{{"1", "2023-04-01"}, {"1", "2024-03-31"}, {"3", "2023-07-01"}, {"3", "2024-05-15"}, {"3", "2024-06-30"}}));
}

// The layout is the one the upgrade brings older stock tables to: a table made from it passes the
// upgrade untouched.
TEST_F(StockTableLayout, ATableOfTheLayoutGivesTheUpgradeNothingToDo)
{
  conn.exec(QStringLiteral("DROP TABLE scmain2023_2024"));
  ASSERT_TRUE(schema::create_stock_tables(conn, 1).isEmpty());
  // The views of the company's years, which the upgrade makes too.
  ASSERT_TRUE(schema::run_derived_objects(conn, 1, {}, schema::StoreYears::Every).isEmpty());
  const QStringList before = layout_lines(conn);
  const schema::UpgradeReport report =
    schema::upgrade_company_database(conn, schema::StepValues{1, QStringLiteral("INR"), QStringLiteral(" 3. 1. -")},
                                     QDate(2024, 3, 15));
  EXPECT_TRUE(report.failures.isEmpty()) << schema::upgrade_summary(report).toStdString();
  EXPECT_EQ(layout_lines(conn), before);
}

// Each table keeps its lines within its year. An older database gets the checks from the upgrade;
// a table with lines outside its year is reported, left as it was, and reported again next time.
TEST_F(StockTableLayout, EachTableChecksTheDaysOfItsYearAndTheUpgradeReportsLinesOutsideIt)
{
  conn.exec(QStringLiteral("DROP TABLE scmain2023_2024"));
  ASSERT_TRUE(schema::create_stock_tables(conn, 1).isEmpty());
  const QString outside = QStringLiteral(
    "INSERT INTO scmain2023_2024 (company, inout, icode, chdate) VALUES (1, 'I', 'I1', '20240401')");
  try {
    conn.exec(outside);
    ADD_FAILURE() << "a line of the next year was taken";
  } catch (const db::Error& e) {
    EXPECT_EQ(e.sqlstate(), QStringLiteral("23514"));
  }
  const QString checks = QStringLiteral(
    "SELECT c.conrelid::regclass::text, c.convalidated::text, pg_get_constraintdef(c.oid) "
    "FROM pg_constraint c WHERE c.contype = 'c' AND c.conrelid::regclass::text LIKE 'sc%' "
    "AND c.conname LIKE '%\\_in\\_year' ORDER BY 1");
  EXPECT_EQ(rows_of(conn, checks),
            (Rows{{"scmain2023_2024", "true", "CHECK (((chdate >= '2023-04-01'::date) AND (chdate < '2024-04-01'::date)))"},
                  {"scmain2024_2025", "true", "CHECK (((chdate >= '2024-04-01'::date) AND (chdate < '2025-04-01'::date)))"},
                  {"scraw2023_2024", "true", "CHECK (((chdate >= '2023-04-01'::date) AND (chdate < '2024-04-01'::date)))"},
                  {"scraw2024_2025", "true", "CHECK (((chdate >= '2024-04-01'::date) AND (chdate < '2025-04-01'::date)))"}}));

  // The tables as an older database has them: no checks, and a line of 2023-24 kept in 2024-25's
  // table beside lines of their own years and a line without a day.
  for (const char* table : {"scmain2023_2024", "scmain2024_2025", "scraw2023_2024", "scraw2024_2025"})
    conn.exec_script(QStringLiteral("ALTER TABLE %1 DROP CONSTRAINT %1_in_year; DROP TRIGGER %1_in_year ON %1;")
                       .arg(QString::fromLatin1(table)));
  conn.exec_script(QStringLiteral(
    "INSERT INTO scmain2024_2025 (company, inout, icode, chdate) VALUES (1, 'I', 'I1', '20240331'), "
    "(1, 'I', 'I2', '20240401'), (1, 'I', 'I3', NULL);"
    "INSERT INTO scmain2023_2024 (company, inout, icode, chdate) VALUES (1, 'I', 'I1', '20230401'), (1, 'O', 'I2', '20240331');"));
  const QString lines = QStringLiteral("SELECT icode, chdate::text FROM scmain2024_2025 ORDER BY icode");
  const Rows kept = rows_of(conn, lines);
  const auto upgrade = [&] {
    return schema::upgrade_company_database(conn, schema::StepValues{1, QStringLiteral("INR"), QStringLiteral(" 3. 1. -")},
                                            QDate(2024, 3, 15));
  };
  for (int run = 0; run < 2; ++run) {
    const schema::UpgradeReport report = upgrade();
    ASSERT_EQ(report.failures.size(), 1) << schema::upgrade_summary(report).toStdString();
    const schema::UpgradeFailure& f = report.failures.first();
    EXPECT_EQ(f.step, 343);
    EXPECT_EQ(f.sqlstate, QStringLiteral("23514"));
    EXPECT_TRUE(f.message.startsWith(QStringLiteral("SCMAIN2024_2025: SCMAIN2024_2025 has 1 lines dated outside its year "
                                                    "01-04-2024 to 31-03-2025 (from 2024-03-31 to 2024-03-31)")))
      << f.message.toStdString();
    EXPECT_EQ(rows_of(conn, lines), kept);
    EXPECT_EQ(column_of(conn, QStringLiteral(
                                "SELECT c.conrelid::regclass::text || ' ' || c.convalidated::text FROM pg_constraint c "
                                "WHERE c.contype = 'c' AND c.conrelid::regclass::text LIKE 'sc%' "
                                "AND c.conname LIKE '%\\_in\\_year' ORDER BY 1")),
              (QStringList{"scmain2023_2024 true", "scraw2023_2024 true", "scraw2024_2025 true"}))
      << "run " << run;
  }
  // Moved to its own year's table, the line no longer keeps the check away.
  conn.exec(QStringLiteral("DELETE FROM scmain2024_2025 WHERE chdate < '20240401'"));
  EXPECT_TRUE(upgrade().failures.isEmpty());
  EXPECT_EQ(rows_of(conn, checks).size(), 4);
}

// A line is in ('I') or out ('O'); a table made from the layout, or like another, refuses any other
// INOUT in words, and a line without one, which would move nothing without a word.
TEST_F(StockTableLayout, EveryTableTakesOnlyTheINOUTOfALineThatMoves)
{
  conn.exec(QStringLiteral("DROP TABLE scmain2023_2024"));
  ASSERT_TRUE(schema::create_stock_tables(conn, 1).isEmpty());
  const schema::StockTable next{QStringLiteral("SCMAIN2025_2026"), QStringLiteral("MAIN"), QDate(2025, 4, 1),
                                QDate(2026, 3, 31)};
  ASSERT_EQ(schema::create_stock_table_like(conn, next, QStringLiteral("SCMAIN2024_2025")), QString());
  const struct {
    const char* inout; // nullptr: none
    bool taken;
  } cases[] = {{"I", true}, {"O", true}, {nullptr, false}, {"X", false}, {"i", false}, {"", false}};
  for (const char* table : {"scmain2024_2025", "scmain2025_2026"}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(
        QStringLiteral("%1, INOUT %2").arg(QLatin1String(table), QLatin1String(c.inout ? c.inout : "Null")).toStdString());
      const QString insert =
        QStringLiteral("INSERT INTO %1 (company, inout, icode) VALUES (1, $1, 'I1')").arg(QLatin1String(table));
      try {
        conn.exec(insert, {c.inout ? Value(QString::fromLatin1(c.inout)) : Value()});
        EXPECT_TRUE(c.taken) << "taken";
      } catch (const db::Error& e) {
        EXPECT_FALSE(c.taken) << e.message().toStdString();
        EXPECT_EQ(e.sqlstate(), QStringLiteral("23514"));
        EXPECT_TRUE(e.message().contains(QStringLiteral("%1_inout").arg(QLatin1String(table))))
          << e.message().toStdString();
      }
    }
  }
}

// An older database gets the check from the upgrade, and a table with the older check, which let a
// line without INOUT through, gets it again; a table with lines of another INOUT, or of none, is
// reported, naming them, left as it was (its older check kept), and reported again next time, until
// they are mended: its lines are never dropped. SCMAIN2024_2025 has no check and lines R, X, X and
// one without INOUT; SCRAW2023_2024 the older check and a line without INOUT; SCRAW2024_2025 the
// older check and no line; SCMAIN2023_2024 no check and no line.
TEST_F(StockTableLayout, TheUpgradeChecksTheINOUTOfOlderTablesAndReportsLinesOfAnotherOrNone)
{
  conn.exec(QStringLiteral("DROP TABLE scmain2023_2024"));
  ASSERT_TRUE(schema::create_stock_tables(conn, 1).isEmpty());
  for (const char* table : {"scmain2023_2024", "scmain2024_2025", "scraw2023_2024", "scraw2024_2025"})
    conn.exec(QStringLiteral("ALTER TABLE %1 DROP CONSTRAINT IF EXISTS %1_inout").arg(QString::fromLatin1(table)));
  for (const char* table : {"scraw2023_2024", "scraw2024_2025"})
    conn.exec(QStringLiteral("ALTER TABLE %1 ADD CONSTRAINT %1_inout CHECK (inout IN ('I', 'O'))")
                .arg(QString::fromLatin1(table)));
  conn.exec(
    QStringLiteral("INSERT INTO scmain2024_2025 (company, inout, icode, chdate) VALUES (1, 'I', 'I1', '20240501'), "
                   "(1, 'R', 'I2', '20240501'), (1, 'X', 'I3', '20240501'), (1, 'X', 'I4', '20240501'), "
                   "(1, NULL, 'I5', '20240501');"
                   "INSERT INTO scraw2023_2024 (company, inout, icode, chdate) VALUES (1, NULL, 'I6', '20230501')"));
  const QString lines = QStringLiteral("SELECT icode, COALESCE(inout, '-') FROM scmain2024_2025 UNION ALL "
                                       "SELECT icode, COALESCE(inout, '-') FROM scraw2023_2024 ORDER BY 1");
  const Rows kept = rows_of(conn, lines);
  const QString checks =
    QStringLiteral(
      "SELECT c.conrelid::regclass::text || CASE WHEN pg_get_constraintdef(c.oid) = $$%1$$ THEN '' ELSE ' (older)' END "
      "FROM pg_constraint c WHERE c.contype = 'c' AND c.conname = c.conrelid::regclass::text || '_inout' ORDER BY 1")
      .arg(kInoutCheck);
  const auto upgrade = [&] {
    return schema::upgrade_company_database(conn,
                                            schema::StepValues{1, QStringLiteral("INR"), QStringLiteral(" 3. 1. -")},
                                            QDate(2024, 3, 15));
  };
  const auto reported = [](const schema::UpgradeReport& report) {
    QStringList messages;
    for (const schema::UpgradeFailure& f : report.failures) {
      EXPECT_EQ(f.step, 344);
      EXPECT_EQ(f.sqlstate, QStringLiteral("23514"));
      messages << f.message;
    }
    messages.sort();
    return messages;
  };
  const QString left = QStringLiteral(": the table is left without the check of its lines' INOUT until they are mended");
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run);
    EXPECT_EQ(reported(upgrade()),
              (QStringList{QStringLiteral("SCMAIN2024_2025: SCMAIN2024_2025 has 4 lines whose INOUT is neither I (in) "
                                          "nor O (out) but 'R', 'X' or none")
                             + left,
                           QStringLiteral("SCRAW2023_2024: SCRAW2023_2024 has 1 lines whose INOUT is neither I (in) "
                                          "nor O (out) but none")
                             + left}));
    EXPECT_EQ(rows_of(conn, lines), kept);
    EXPECT_EQ(column_of(conn, checks), (QStringList{"scmain2023_2024", "scraw2023_2024 (older)", "scraw2024_2025"}));
  }
  conn.exec(QStringLiteral("UPDATE scmain2024_2025 SET inout = 'O' WHERE inout IN ('R', 'X')"));
  EXPECT_EQ(reported(upgrade()),
            (QStringList{QStringLiteral("SCMAIN2024_2025: SCMAIN2024_2025 has 1 lines whose INOUT is neither I (in) "
                                        "nor O (out) but none")
                           + left,
                         QStringLiteral("SCRAW2023_2024: SCRAW2023_2024 has 1 lines whose INOUT is neither I (in) "
                                        "nor O (out) but none")
                           + left}));
  conn.exec(QStringLiteral("UPDATE scmain2024_2025 SET inout = 'I' WHERE inout IS NULL; "
                           "UPDATE scraw2023_2024 SET inout = 'O' WHERE inout IS NULL"));
  EXPECT_EQ(reported(upgrade()), QStringList());
  EXPECT_EQ(column_of(conn, checks),
            (QStringList{"scmain2023_2024", "scmain2024_2025", "scraw2023_2024", "scraw2024_2025"}));
}

} // namespace
