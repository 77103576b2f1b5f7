// The upgrade steps that run over every stock table of the company, and the stock statement by
// pack size.
#include "schema/check_database.h"
#include "schema/financial_year.h"
#include "stock_tables.h"
#include "schema/sizewise_stock.h"

#include "support/poll_until.h"
#include "support/result_rows.h"
#include "support/test_database.h"

#include <gtest/gtest.h>

namespace {

// Two stores in one year: MAIN still keeps its months as text, RAW keeps them as dates already.
class StockTableSteps : public ::testing::Test {
protected:
  void SetUp() override
  {
    conn = db.connect();
    conn.exec_script(QStringLiteral(
      "INSERT INTO financial_year (company, year_from, year_to) VALUES (1, '20230401', '20240331');"
      "INSERT INTO parameter (type, code, abvr) VALUES ('F', 1, 'MAIN'), ('F', 2, 'RAW');"
      "INSERT INTO stname (icode, batchissue) VALUES ('I1', 1), ('I2', 0);"
      "CREATE TABLE scmain2023_2024 (icode varchar(21), mfddt varchar(20), expiry varchar(20), cc varchar(10), "
      "dept varchar(10), itemname varchar(50), vctp varchar(5), batch varchar(50), chseries varchar(10), "
      "chnumber integer, currency varchar(10), currency_rate real);"
      "CREATE INDEX scmain2023_2024_batch_bal_ndx ON scmain2023_2024 (icode, expiry);"
      "INSERT INTO scmain2023_2024 VALUES ('I1', '07/2021', '07/2021', 'C', 'D', 'X', 'V', '', 'SR/', 12, NULL, 0),"
      "('I2', '13/2021', '', 'C', 'D', 'X', 'V', NULL, 'SR/', 13, 'USD', 80);"
      "CREATE TABLE scraw2023_2024 (icode varchar(21), mfddt timestamp(0), expiry timestamp(0), cc varchar(60), "
      "dept varchar(60), itemname varchar(300), vctp varchar(10), batch varchar(50), chseries varchar(10), "
      "chnumber integer, currency varchar(10), currency_rate numeric);"
      "INSERT INTO scraw2023_2024 (icode, mfddt, expiry) VALUES ('I1', '20220301', '20220328');"));
    complete_stock_layout(conn, QStringLiteral("scmain2023_2024"));
    complete_stock_layout(conn, QStringLiteral("scraw2023_2024"));
    schema::add_year_group_columns(conn, {QDate(2023, 4, 1), QDate(2024, 3, 31)});
  }
  schema::UpgradeReport upgrade()
  {
    return schema::upgrade_company_database(conn, schema::StepValues{1, QStringLiteral("INR"), QStringLiteral(" 3. 1. -")},
                                            QDate(2024, 3, 15));
  }

  TestDatabase db;
  db::Connection conn;
};

TEST_F(StockTableSteps, MonthsKeptAsTextBecomeDatesAndTablesWithDatesKeepThem)
{
  const schema::UpgradeReport report = upgrade();
  for (const schema::UpgradeFailure& f : report.failures)
    ADD_FAILURE() << f.step << " " << f.message.toStdString();
  EXPECT_EQ(rows_of(conn, QStringLiteral("SELECT icode, mfddt::date, expiry::date, old_mfddt, batch, currency, currency_rate "
                                         "FROM scmain2023_2024 ORDER BY icode")),
            (Rows{{"I1", "2021-07-01", "2021-07-28", "07/2021", "SR/12", "INR", "1"},
                  {"I2", "<null>", "<null>", "13/2021", "<null>", "USD", "80"}}));
  EXPECT_EQ(rows_of(conn, QStringLiteral("SELECT mfddt::date, expiry::date FROM scraw2023_2024")),
            (Rows{{"2022-03-01", "2022-03-28"}}));
  EXPECT_EQ(column_of(conn, QStringLiteral("SELECT format_type(atttypid, atttypmod) FROM pg_attribute WHERE attrelid = "
                                           "'scmain2023_2024'::regclass AND attname IN ('cc', 'discamt', 'indent', 'itemname', 'taxable') "
                                           "ORDER BY attname")),
            (QStringList{"character varying(50)", "numeric", "character varying(50)", "character varying(250)", "numeric"}));
  EXPECT_EQ(column_of(conn, QStringLiteral("SELECT count(*) FROM pg_attribute WHERE attrelid = 'scraw2023_2024'::regclass "
                                           "AND attname = 'old_mfddt'")),
            QStringList{"0"});

  // A second run changes nothing and fails nowhere.
  const Rows before = rows_of(conn, QStringLiteral("SELECT * FROM scmain2023_2024 ORDER BY icode"));
  EXPECT_TRUE(upgrade().failures.isEmpty());
  EXPECT_EQ(rows_of(conn, QStringLiteral("SELECT * FROM scmain2023_2024 ORDER BY icode")), before);
}

// A month kept as text becomes a date when it has the form MM/YYYY (blanks around it aside);
// any other text stays in OLD_<column> beside an empty date, and the other rows are converted.
TEST_F(StockTableSteps, MonthTextsOfAnyFormKeepTheirRows)
{
  struct Case {
    const char* text;
    const char* made; // on the first day (manufacturing) and on the 28th (expiry)
    const char* expires;
  } const cases[] = {
    {"07/2021", "2021-07-01", "2021-07-28"}, {" 12/1999 ", "1999-12-01", "1999-12-28"},
    {"02/2024", "2024-02-01", "2024-02-28"}, {"13/2021", "<null>", "<null>"}, {"00/2021", "<null>", "<null>"},
    {"7/2021", "<null>", "<null>"},          {"07/0000", "<null>", "<null>"}, {"2021-07-01", "<null>", "<null>"},
    {"July", "<null>", "<null>"},
  };
  conn.exec(QStringLiteral("DELETE FROM scmain2023_2024"));
  for (const Case& c : cases)
    conn.exec(QStringLiteral("INSERT INTO scmain2023_2024 (icode, mfddt, expiry) VALUES ($1, $1, $1)"),
              {Value(QString::fromLatin1(c.text))});
  EXPECT_TRUE(upgrade().failures.isEmpty());
  for (const Case& c : cases) {
    const QString text = QString::fromLatin1(c.text);
    EXPECT_EQ(rows_of(conn, QStringLiteral("SELECT mfddt::date, expiry::date, old_mfddt, old_expiry FROM scmain2023_2024 "
                                           "WHERE icode = $1"),
                      {Value(text)}),
              (Rows{{c.made, c.expires, text, text}}))
      << c.text;
  }
}

// A table whose month column is wider than twenty characters: a longer text is kept whole, and
// the other rows are converted (before, the copy failed for the whole table and the next step still
// emptied every row's month).
TEST_F(StockTableSteps, AMonthTextWiderThanTwentyIsKeptAndTheOtherRowsConverted)
{
  const QString long_text = QStringLiteral("made in July 2021, batch two of three");
  conn.exec(QStringLiteral("ALTER TABLE scmain2023_2024 ALTER COLUMN mfddt TYPE varchar(50)"));
  conn.exec(QStringLiteral("INSERT INTO scmain2023_2024 (icode, mfddt) VALUES ('I3', $1)"), {Value(long_text)});

  const schema::UpgradeReport report = upgrade();

  EXPECT_TRUE(report.failures.isEmpty()) << schema::upgrade_summary(report).toStdString();
  EXPECT_EQ(rows_of(conn, QStringLiteral("SELECT icode, mfddt::date, old_mfddt FROM scmain2023_2024 ORDER BY icode")),
            (Rows{{"I1", "2021-07-01", "07/2021"}, {"I2", "<null>", "13/2021"}, {"I3", "<null>", long_text}}));
}

// The copy into the kept column waits in vain for a table another workstation holds: the table's
// whole conversion is undone (the kept column too) and told under that step, so that every month
// stays where it was, as text, for the next run; the table's later changes (its expiry's conversion)
// are left for the next run with it, without waiting again.
TEST_F(StockTableSteps, ACopyThatWaitsInVainForALockUndoesTheTablesWholeConversion)
{
  conn.set_fault_hook([](const QString& sql) {
    if (sql.contains(QLatin1String("SET old_mfddt = mfddt")))
      throw db::Error(QStringLiteral("55P03"), QStringLiteral("canceling statement due to lock timeout"), sql);
  });
  const schema::UpgradeReport report = upgrade();
  conn.set_fault_hook({});

  EXPECT_EQ(rows_of(conn, QStringLiteral("SELECT icode, mfddt, expiry FROM scmain2023_2024 ORDER BY icode")),
            (Rows{{"I1", "07/2021", "07/2021"}, {"I2", "13/2021", ""}}));
  EXPECT_EQ(column_of(conn, QStringLiteral("SELECT count(*) FROM pg_attribute WHERE attrelid = 'scmain2023_2024'::regclass "
                                           "AND attname = 'old_mfddt' AND NOT attisdropped")),
            QStringList{"0"});
  // The stock views cannot be made over one table with months as text and another with dates,
  // and fail until the next run too.
  QStringList told;
  for (const schema::UpgradeFailure& f : report.failures) {
    if (f.kind != schema::UpgradeFailure::Kind::Step)
      continue;
    told << QStringLiteral("%1 %2").arg(f.step).arg(f.message);
    EXPECT_TRUE(f.left_for_next_run()) << f.step;
  }
  EXPECT_EQ(told, (QStringList{"46 SCMAIN2023_2024: canceling statement due to lock timeout"}));

  // The next run converts the table.
  EXPECT_TRUE(upgrade().failures.isEmpty());
  EXPECT_EQ(rows_of(conn, QStringLiteral("SELECT icode, mfddt::date, expiry::date FROM scmain2023_2024 ORDER BY icode")),
            (Rows{{"I1", "2021-07-01", "2021-07-28"}, {"I2", "<null>", "<null>"}}));
}

// Another workstation reaches for a line of the table just before the month is filled from the
// kept text: the conversion holds the table from its first change to its fill, so the line is not
// given before the month is filled, and no month is left empty.
TEST_F(StockTableSteps, ALineTakenBeforeTheFillCannotLeaveTheMonthEmpty)
{
  db::Connection other = db.connect();
  QString refused;
  bool held = false;
  bool tried = false;
  conn.set_fault_hook([&](const QString& sql) {
    if (!tried && sql.contains(QLatin1String("to_date(substr(TRIM(old_mfddt)"))) {
      tried = true;
      other.exec(QStringLiteral("BEGIN"));
      try {
        other.exec(QStringLiteral("SELECT 1 FROM scmain2023_2024 WHERE icode = 'I1' FOR UPDATE NOWAIT"));
        held = true;
        return;
      } catch (const db::Error& e) {
        refused = e.sqlstate();
      }
      other.exec(QStringLiteral("ROLLBACK"));
    } else if (held) {
      // Held through the fill only, so that the other tables' steps do not wait for it too.
      other.exec(QStringLiteral("ROLLBACK"));
      held = false;
    }
  });
  const schema::UpgradeReport report = upgrade();
  conn.set_fault_hook({});

  ASSERT_TRUE(tried);
  EXPECT_EQ(refused, QStringLiteral("55P03")) << "the line was given while the table was being converted";
  EXPECT_TRUE(report.failures.isEmpty()) << schema::upgrade_summary(report).toStdString();
  EXPECT_EQ(rows_of(conn, QStringLiteral("SELECT icode, mfddt::date, expiry::date, old_mfddt FROM scmain2023_2024 "
                                         "ORDER BY icode")),
            (Rows{{"I1", "2021-07-01", "2021-07-28", "07/2021"}, {"I2", "<null>", "<null>", "13/2021"}}));

  // A second run changes nothing.
  const Rows before = rows_of(conn, QStringLiteral("SELECT * FROM scmain2023_2024 ORDER BY icode"));
  EXPECT_TRUE(upgrade().failures.isEmpty());
  EXPECT_EQ(rows_of(conn, QStringLiteral("SELECT * FROM scmain2023_2024 ORDER BY icode")), before);
}

// The connection is lost between the type change and the fill (the server ends the session, as on
// a crash of the workstation): the server undoes the table's conversion, and the next run converts
// both months.
TEST_F(StockTableSteps, AStopBetweenTheTypeChangeAndTheFillLeavesTheMonthForTheNextRun)
{
  db::Connection watcher = db.connect();
  const Value pid = conn.exec(QStringLiteral("SELECT pg_backend_pid()")).value(0, 0);
  conn.set_fault_hook([&](const QString& sql) {
    if (!sql.contains(QLatin1String("to_date(substr(TRIM(old_mfddt)")))
      return;
    watcher.exec(QStringLiteral("SELECT pg_terminate_backend($1)"), {pid});
    ASSERT_TRUE(poll_until([&] {
      return watcher.exec(QStringLiteral("SELECT NOT EXISTS (SELECT 1 FROM pg_stat_activity WHERE pid = $1)"), {pid})
        .value(0, 0)
        .toBool();
    }));
  });
  const schema::UpgradeReport stopped = upgrade();
  conn.set_fault_hook({});
  ASSERT_FALSE(stopped.failures.isEmpty());
  conn.reopen();

  const schema::UpgradeReport report = upgrade();

  EXPECT_TRUE(report.failures.isEmpty()) << schema::upgrade_summary(report).toStdString();
  EXPECT_EQ(rows_of(conn, QStringLiteral("SELECT icode, mfddt::date, expiry::date, old_mfddt, old_expiry "
                                         "FROM scmain2023_2024 ORDER BY icode")),
            (Rows{{"I1", "2021-07-01", "2021-07-28", "07/2021", "07/2021"}, {"I2", "<null>", "<null>", "13/2021", "<null>"}}));
}

// A table an earlier version left with its months' column a date, empty, beside the kept text
// that its fill never read: the next run fills it. A table whose conversion was done, one of its
// months cleared by hand since, keeps it cleared; and so does the filled table, once filled.
TEST_F(StockTableSteps, MonthsAnEarlierRunLeftUnfilledAreFilledFromTheKeptText)
{
  conn.exec_script(QStringLiteral(
    "ALTER TABLE scmain2023_2024 ADD old_mfddt varchar(20), ADD old_expiry varchar(20);"
    "UPDATE scmain2023_2024 SET old_mfddt = mfddt, old_expiry = NULLIF(expiry, ''), mfddt = NULL, expiry = NULL;"
    "ALTER TABLE scmain2023_2024 ALTER mfddt TYPE timestamp(0) USING NULL, ALTER expiry TYPE timestamp(0) USING NULL;"
    "ALTER TABLE scraw2023_2024 ADD old_mfddt varchar(20), ADD old_expiry varchar(20);"
    "UPDATE scraw2023_2024 SET old_mfddt = '03/2022', old_expiry = '03/2022';"
    "INSERT INTO scraw2023_2024 (icode, old_mfddt, old_expiry) VALUES ('I2', '05/2022', '05/2022');"));

  const schema::UpgradeReport report = upgrade();

  EXPECT_TRUE(report.failures.isEmpty()) << schema::upgrade_summary(report).toStdString();
  EXPECT_EQ(rows_of(conn, QStringLiteral("SELECT icode, mfddt::date, expiry::date FROM scmain2023_2024 ORDER BY icode")),
            (Rows{{"I1", "2021-07-01", "2021-07-28"}, {"I2", "<null>", "<null>"}}));
  EXPECT_EQ(rows_of(conn, QStringLiteral("SELECT icode, mfddt::date, expiry::date FROM scraw2023_2024 ORDER BY icode")),
            (Rows{{"I1", "2022-03-01", "2022-03-28"}, {"I2", "<null>", "<null>"}}));

  conn.exec(QStringLiteral("UPDATE scmain2023_2024 SET mfddt = NULL, expiry = NULL WHERE icode = 'I1'"));
  EXPECT_TRUE(upgrade().failures.isEmpty());
  EXPECT_EQ(rows_of(conn, QStringLiteral("SELECT mfddt, expiry FROM scmain2023_2024 WHERE icode = 'I1'")),
            (Rows{{"<null>", "<null>"}}));
}

// Once a table keeps its months as dates, a month cleared by hand stays cleared: the kept text is
// not read again.
TEST_F(StockTableSteps, AMonthClearedAfterItsConversionStaysCleared)
{
  ASSERT_TRUE(upgrade().failures.isEmpty());
  conn.exec(QStringLiteral("UPDATE scmain2023_2024 SET mfddt = NULL, expiry = NULL WHERE icode = 'I1'"));

  EXPECT_TRUE(upgrade().failures.isEmpty());
  EXPECT_EQ(rows_of(conn, QStringLiteral("SELECT mfddt, expiry, old_mfddt FROM scmain2023_2024 WHERE icode = 'I1'")),
            (Rows{{"<null>", "<null>", "07/2021"}}));
}

TEST_F(StockTableSteps, SizeWiseStatementReadsTheListedCompaniesWithAColumnPerPackSize)
{
  conn.exec_script(QStringLiteral(
    "DELETE FROM stname;"
    "INSERT INTO stname (icode, item, gname, color, mfd, itype) VALUES ('S1', 'SHIRT S', 'SHIRT', 'RED', 'SMALL', 'GAR'), "
    "('S2', 'SHIRT L', 'SHIRT', 'RED', 'LARGE', 'GAR'),"
    "('S3', 'CAP', '', NULL, 'ODD', 'ACC'), ('S4', 'CAP', '', NULL, '', 'ACC');"
    "DROP VIEW st_day; CREATE TABLE st_day (company varchar(10), icode varchar(21), ofac varchar(10), rcvd numeric, issue numeric);"
    "INSERT INTO st_day VALUES ('1', 'S1', 'MAIN', 10, 3), (' 2', 'S2', 'MAIN', 5, 0), ('1', 'S3', 'MAIN', 4, 0), "
    "('1', 'S4', 'MAIN', 1, 0), ('3', 'S1', 'MAIN', 100, 0);"
    "INSERT INTO parameter (type, code, abvr) VALUES ('Z', 2, 'LARGE'), ('Z', 1, 'SMALL'), ('Z', 3, 'STORE');"));
  EXPECT_TRUE(schema::create_procedures(conn, {schema::sizewise_stock_procedure()}).isEmpty());
  EXPECT_TRUE(schema::create_procedures(conn, {schema::sizewise_stock_procedure()}).isEmpty());
  EXPECT_EQ(rows_of(conn, QStringLiteral("SELECT count(*) FROM pg_proc WHERE proname = 'inventorysizewisestockstatment'")),
            (Rows{{"1"}}))
    << "made again, not twice";
  const auto statement = [&](const QString& companies, const QString& categories) {
    return fetch_cursor(conn, QStringLiteral("inventorysizewisestockstatment"), QStringLiteral("$1, $2"),
                        {Value(companies), Value(categories)});
  };
  const db::Result r = statement(QStringLiteral("1,2"), QString());
  ASSERT_EQ(r.columns(), 5);
  EXPECT_EQ((QStringList{r.column_name(2), r.column_name(3), r.column_name(4)}), (QStringList{"QOH", "SMALL", "LARGE"}));
  EXPECT_EQ(rows_of(r), (Rows{{"CAP", "MAIN", "5.00", "<null>", "<null>"}, {"SHIRT @RED", "MAIN", "<null>", "7.00", "5.00"}}));
  EXPECT_EQ(rows_of(statement(QStringLiteral("1"), QStringLiteral("GAR"))), (Rows{{"SHIRT @RED", "MAIN", "<null>", "7.00", "<null>"}}));
  EXPECT_EQ(rows_of(statement(QStringLiteral("1') OR ('1'='1"), QString())).size(), 0) << "the list is data, not SQL";
}

} // namespace
