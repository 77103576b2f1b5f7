// The schema upgrade run over the company list and over the signed-in company.
#include "schema_fixture.h"

#include "common/system_log_writer.h"
#include "schema/check_database.h"
#include "schema/derived_objects.h"
#include "schema/financial_year.h"
#include "schema/lock_wait.h"
#include "schema/stock_table.h"
#include "support/result_rows.h"
#include "support/test_doubles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <thread>

namespace {

const QString kOld = QStringLiteral(" 3. -.12");
const QString kNew = QStringLiteral(" 3. 1. -");

// A company list on the test cluster and a context whose data sources and logins reach it.
class UpgradeRun : public ::testing::Test {
protected:
  void SetUp() override
  {
    schema::create_company_list_database(test_server(), list_db.name());
    list = list_db.connect();
    t.ctx.APP_NAME = QStringLiteral("PAYROLL");
    t.ctx.logins.set(1, {TestDatabase::login(), QString()});
  }

  void add_list_row(int company, const QString& dsn, const QString& version)
  {
    list.exec(QStringLiteral("INSERT INTO brimvaletta (company, company_dsn, version) VALUES ($1, $2, $3)"),
              {Value(company), Value(dsn), version.isNull() ? Value() : Value(version)});
  }

  // A company database reachable through the data source `dsn`.
  void add_company(ScratchDatabase& database, int company, const QString& dsn)
  {
    schema::create_company_database(test_server(), database.name(), test_company(company, dsn), kOld);
    t.ctx.data_sources.add(dsn, database.source());
  }

  // The company list holds only this company, at the old version, and nothing has been said yet.
  void list_only(int company, const QString& dsn)
  {
    list.exec(QStringLiteral("DELETE FROM brimvaletta"));
    add_list_row(company, dsn, kOld);
    t.ui->prompts.clear();
  }

  QStringList list_row(int company)
  {
    const db::Result r = list.exec(
      QStringLiteral("SELECT version, minversion FROM brimvaletta WHERE company = $1"), {Value(company)});
    return {r.text(0, 0), r.text(0, 1)};
  }

  ScratchDatabase list_db;
  db::Connection list;
  TestContext t;
};

TEST_F(UpgradeRun, ListWithOnlyItsOwnDataSourceStampsThatRowAndUpgradesNothing)
{
  add_list_row(1, QStringLiteral("brimvaletta"), kOld);
  const schema::UpgradeReport report = schema::CHECK_DATABASE(t.ctx, list, kNew);
  EXPECT_EQ(report.companies_upgraded, 0);
  EXPECT_TRUE(report.failures.isEmpty());
  EXPECT_EQ(list_row(1), (QStringList{kNew, kOld}));
  EXPECT_TRUE(t.ui->texts().isEmpty()) << t.ui->texts().join(u'|').toStdString();
}

TEST_F(UpgradeRun, UnreachableDataSourceGivesOneMessageAndTheRunGoesOn)
{
  ScratchDatabase second;
  add_company(second, 2, QStringLiteral("PAY-2"));
  add_list_row(1, QStringLiteral("PAY-GONE"), kOld);
  add_list_row(2, QStringLiteral("PAY-2"), kOld);

  const schema::UpgradeReport report = schema::CHECK_DATABASE(t.ctx, list, QStringLiteral("24. 1. 1"));

  EXPECT_EQ(t.ui->texts().count(QStringLiteral("Could not connect to DSN PAY-GONE")), 1);
  EXPECT_EQ(report.unreachable, QStringList{QStringLiteral("PAY-GONE")});
  EXPECT_EQ(report.companies_upgraded, 1);
  // The unreachable company is not stamped, so the next sign-in tries again.
  EXPECT_EQ(list_row(1), (QStringList{kOld, QString()}));
  EXPECT_EQ(list_row(2), (QStringList{QStringLiteral("24. 1. 1"), kOld}));
  db::Connection company = second.connect();
  EXPECT_EQ(company.exec(QStringLiteral("SELECT version FROM brimvaletta WHERE company = 2")).text(0, 0),
            QStringLiteral("24. 1. 1"));
  // The sign-in state follows the last company upgraded and its connection is closed again.
  EXPECT_EQ(t.ctx.mCOMPANY_NUMBER, 2);
  EXPECT_EQ(t.ctx.YEAR_FROM, QDate(2023, 4, 1));
  EXPECT_FALSE(t.ctx.CS_BRIMVALETTA.is_open());
  EXPECT_FALSE(t.ui->progress.running());
}

// A company database can hold more than one row of the company: the upgrade takes the company's
// year from the first row by position, as every other reader of the company row does, not from
// whichever row the server happens to return first.
TEST_F(UpgradeRun, TheCompanysYearComesFromItsFirstRow)
{
  ScratchDatabase second;
  add_company(second, 2, QStringLiteral("PAY-2"));
  add_list_row(2, QStringLiteral("PAY-2"), kOld);
  {
    db::Connection company = second.connect();
    company.exec(QStringLiteral("INSERT INTO brimvaletta (company, year_from, year_to) VALUES (2, '20240401', '20250331')"));
    // Rewriting the first row stores it after the second, so an unordered read meets the second first.
    company.exec(QStringLiteral("UPDATE brimvaletta SET company_name = company_name WHERE company = 2 AND year_from = '20230401'"));
  }

  schema::CHECK_DATABASE(t.ctx, list, QStringLiteral("24. 1. 1"));

  EXPECT_EQ(t.ctx.YEAR_FROM, QDate(2023, 4, 1));
  EXPECT_EQ(t.ctx.YEAR_TO, QDate(2024, 3, 31));
}

TEST_F(UpgradeRun, CompanyDatabasesAreOpenedWithTheUpgradesOwnLoginsInOrder)
{
  const QString good = TestDatabase::login();
  const QString unknown = QStringLiteral("nobody_here");
  struct Case {
    const char* label;
    QList<QPair<int, QString>> pairs; // pair number -> login
    bool reached;
  } const cases[] = {
    {"the sign-in's logins are not the upgrade's", {{1, good}, {8, unknown}, {9, unknown}}, false},
    {"a failing login gives way to the next", {{8, unknown}, {9, unknown}, {10, good}}, true},
    {"the last of the seven is tried", {{8, unknown}, {14, good}}, true},
    {"without upgrade logins, the data source's own", {{1, unknown}}, true},
  };
  ScratchDatabase company;
  add_company(company, 3, QStringLiteral("PAY-3"));
  for (const Case& c : cases) {
    list_only(3, QStringLiteral("PAY-3"));
    t.ctx.logins = Logins();
    for (const auto& [number, login] : c.pairs)
      t.ctx.logins.set(number, {login, QStringLiteral("x")});

    const schema::UpgradeReport report = schema::CHECK_DATABASE(t.ctx, list, kNew);

    EXPECT_EQ(report.companies_upgraded, c.reached ? 1 : 0) << c.label;
    EXPECT_EQ(report.unreachable.isEmpty(), c.reached) << c.label;
  }
}

TEST_F(UpgradeRun, OnlyCompaniesOlderThanTheProgramAreUpgraded)
{
  ScratchDatabase current;
  ScratchDatabase older;
  add_company(current, 1, QStringLiteral("PAY-1"));
  add_company(older, 2, QStringLiteral("PAY-2"));
  add_list_row(1, QStringLiteral("PAY-1"), kNew);
  add_list_row(2, QStringLiteral("PAY-2"), kOld);
  // A change the steps would make again, in both databases.
  for (ScratchDatabase* database : {&current, &older})
    database->connect().exec(QStringLiteral("ALTER TABLE brimvaletta DROP COLUMN location_id"));

  const schema::UpgradeReport report = schema::CHECK_DATABASE(t.ctx, list, kNew);

  EXPECT_EQ(report.companies_upgraded, 1);
  db::Connection first = current.connect();
  db::Connection second = older.connect();
  EXPECT_FALSE(column_types(first, QStringLiteral("brimvaletta")).contains(QStringLiteral("location_id")))
    << "a company already at the program's version is left alone";
  EXPECT_TRUE(column_types(second, QStringLiteral("brimvaletta")).contains(QStringLiteral("location_id")));
  EXPECT_EQ(list_row(2), (QStringList{kNew, kOld}));
}

// Two workstations signing in at once: the second waits for the first's upgrade of the company,
// then finds the company at the program's version and runs none of the steps again.
TEST_F(UpgradeRun, ASignInThatWaitedForAnotherUpgradeDoesNotRepeatIt)
{
  ScratchDatabase company;
  add_company(company, 2, QStringLiteral("PAY-2"));
  add_list_row(2, QStringLiteral("PAY-2"), kOld);
  db::Connection first = company.connect();
  // A change the steps would make again.
  first.exec(QStringLiteral("ALTER TABLE brimvaletta DROP COLUMN location_id"));
  std::optional<schema::UpgradeLock> upgrading(std::in_place, first);
  ASSERT_TRUE(upgrading->held());

  schema::UpgradeReport report;
  std::thread second([&] { report = schema::CHECK_DATABASE(t.ctx, list, kNew); });
  // The first workstation ends its upgrade (stamping the company's row) once the second waits.
  db::Connection watcher = company.connect();
  bool waiting = false;
  for (int i = 0; i < 3000 && !waiting; ++i) {
    waiting = watcher.exec(QStringLiteral("SELECT EXISTS (SELECT 1 FROM pg_locks l JOIN pg_database d ON d.oid = l.database "
                                          "WHERE l.locktype = 'advisory' AND NOT l.granted AND d.datname = current_database())"))
                .value(0, 0)
                .toBool();
    if (!waiting)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  first.exec(QStringLiteral("UPDATE brimvaletta SET version = $1 WHERE company = 2"), {Value(kNew)});
  upgrading.reset();
  second.join();

  ASSERT_TRUE(waiting) << "the second sign-in did not wait";
  EXPECT_EQ(report.companies_upgraded, 0);
  EXPECT_TRUE(report.failures.isEmpty()) << schema::upgrade_summary(report).toStdString();
  EXPECT_FALSE(column_types(first, QStringLiteral("brimvaletta")).contains(QStringLiteral("location_id")))
    << "the steps ran again";
  // The list row is the stamp of the workstation that upgraded.
  EXPECT_EQ(list_row(2), (QStringList{kOld, QString()}));
}

TEST_F(UpgradeRun, DerivedObjectsThatFailAtSignInAreReportedAndLogged)
{
  ScratchDatabase company;
  add_company(company, 6, QStringLiteral("PAY-6"));
  add_list_row(6, QStringLiteral("PAY-6"), kOld);
  // A column that no step gives back (a missing base table would be made anew by the upgrade).
  company.connect().exec(QStringLiteral("ALTER TABLE employee_leave DROP COLUMN intime"));

  const schema::UpgradeReport report = schema::CHECK_DATABASE(t.ctx, list, kNew);

  const QString shown = t.ui->texts().join(QLatin1Char('\n'));
  EXPECT_TRUE(shown.contains(QStringLiteral("NIGHT_SHIFT_COUNT: column l.intime does not exist")))
    << shown.toStdString();
  flush_system_log(t.ctx);
  db::Connection conn = company.connect();
  const db::Result log = conn.exec(QStringLiteral("SELECT smodule FROM system_log WHERE smodule LIKE '%NIGHT_SHIFT_COUNT%'"));
  EXPECT_EQ(log.rows(), 1) << "the central error report logs it in the company's own database";
  EXPECT_EQ(list_row(6), (QStringList{kNew, kOld})) << "a failing object does not hold back the stamp";
}

// Another workstation has a line of a store's earlier table open through the whole sign-in, and
// the table still keeps its months as text and lacks a later column: its changes, and the views
// and routines that read it, wait for the next sign-in, told in one message naming the table; none
// of them is a program error.
TEST_F(UpgradeRun, AStockTableInUseLeavesWhatReadsItForTheNextSignInInOneMessage)
{
  ScratchDatabase company;
  add_company(company, 1, QStringLiteral("PAY-1"));
  add_list_row(1, QStringLiteral("PAY-1"), kOld);
  db::Connection conn = company.connect();
  const schema::YearSpan earlier{QDate(2022, 4, 1), QDate(2023, 3, 31)};
  conn.exec(QStringLiteral("INSERT INTO financial_year (company, year_from, year_to) VALUES (1, $1, $2)"),
            {Value(earlier.from), Value(earlier.to)});
  schema::add_year_group_columns(conn, earlier);
  conn.exec(QStringLiteral("INSERT INTO parameter (type, code, abvr) VALUES ('F', 1, 'MAIN')"));
  ASSERT_TRUE(schema::create_stock_tables(conn, 1).isEmpty());
  // The tables' indexes are made; the views that read the columns to change are dropped first.
  ASSERT_TRUE(schema::run_derived_objects(conn, 1).isEmpty());
  ASSERT_TRUE(schema::drop_derived_views(conn).isEmpty());
  conn.exec_script(QStringLiteral(
    "ALTER TABLE scmain2022_2023 ALTER COLUMN mfddt TYPE varchar(20), DROP COLUMN indent;"
    "INSERT INTO scmain2022_2023 (company, inout, ofac, chdate, icode, rcvd, mfddt, currency, currency_rate) "
    "VALUES (1, 'I', 'MAIN', '20230110', 'I1', 5, '07/2021', 'INR', 1);"));
  db::Connection other = company.connect();
  other.exec(QStringLiteral("BEGIN"));
  other.exec(QStringLiteral("UPDATE scmain2022_2023 SET rcvd = 6 WHERE icode = 'I1'"));

  const schema::UpgradeReport held = schema::CHECK_DATABASE(t.ctx, list, kNew);

  EXPECT_EQ(t.ui->texts(),
            QStringList{QStringLiteral("Some database changes could not be made now and are left for the next sign-in:\n"
                                       "Company 1: table SCMAIN2022_2023 is in use on another workstation; its update "
                                       "will be finished at a later sign-in.")});
  EXPECT_EQ(held.left_for_next_run().size(), held.failures.size()) << schema::upgrade_summary(held).toStdString();
  EXPECT_EQ(list_row(1), (QStringList{kOld, QString()})) << "not stamped, so that the next sign-in makes the changes";
  EXPECT_EQ(rows_of(conn, QStringLiteral("SELECT mfddt FROM scmain2022_2023")), (Rows{{"07/2021"}}));

  other.exec(QStringLiteral("ROLLBACK"));
  t.ui->prompts.clear();
  const schema::UpgradeReport next = schema::CHECK_DATABASE(t.ctx, list, kNew);

  EXPECT_TRUE(next.failures.isEmpty()) << schema::upgrade_summary(next).toStdString();
  EXPECT_EQ(list_row(1), (QStringList{kNew, kOld}));
  EXPECT_EQ(rows_of(conn, QStringLiteral("SELECT mfddt::date FROM scmain2022_2023")), (Rows{{"2021-07-01"}}));
  EXPECT_EQ(rows_of(conn, QStringLiteral("SELECT company, icode, rcvd FROM st_day")), (Rows{{"1", "I1", "5"}}));
}

// The server ends the company's session in the middle of the upgrade (as when it is stopped): the
// run ends there with one plain message, at sign-in and in the maintenance window alike, and stamps
// nothing, so that the next run brings the company up to date.
TEST_F(UpgradeRun, ALostConnectionEndsTheUpgradeWithOneMessageAndTheNextRunGoesOn)
{
  struct Case {
    const char* label;
    bool signed_in; // the maintenance window's check of the signed-in company, else the sign-in
    QString told;
    QString next_told;
  } const cases[] = {
    {"at sign-in",
     false,
     QStringLiteral("The connection to the database server was lost while company 7 was being updated. "
                    "The update will go on at the next sign-in."),
     {}},
    {"in the maintenance window", true,
     QStringLiteral("The connection to the database server was lost while company 7 was being updated. "
                    "The update will go on at the next Check DataBase Change."),
     QStringLiteral("Database update completed. No step failed.")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    ScratchDatabase company;
    add_company(company, 7, QStringLiteral("PAY-7"));
    list_only(7, QStringLiteral("PAY-7"));
    const auto open_company = [&] {
      if (!c.signed_in)
        return;
      t.ctx.CS_BRIMVALETTA.open(QStringLiteral("PAY-7"), company.source(), {}, {});
      t.ctx.mCOMPANY_NUMBER = 7;
    };
    const auto run = [&] { return schema::CHECK_DATABASE(t.ctx, c.signed_in ? t.ctx.CS_BRIMVALETTA : list, kNew); };
    db::Connection server = company.connect();
    bool ended = false;
    // At a statement of a step about half way through the run, the server ends the session and
    // is done with it before the statement is sent.
    t.ctx.CS_BRIMVALETTA.set_fault_hook([&](const QString& sql) {
      if (ended || !sql.startsWith(QLatin1String("SELECT 1 FROM steval_item")))
        return;
      ended = true;
      server.exec(QStringLiteral("SELECT pg_terminate_backend(pid, 60000) FROM pg_stat_activity "
                                 "WHERE datname = current_database() AND pid <> pg_backend_pid() "
                                 "AND backend_type = 'client backend'"));
    });
    open_company();

    const schema::UpgradeReport lost = run();
    t.ctx.CS_BRIMVALETTA.set_fault_hook({});

    ASSERT_TRUE(ended);
    EXPECT_TRUE(lost.connection_lost);
    EXPECT_EQ(lost.companies_upgraded, 0);
    EXPECT_EQ(t.ui->texts(), QStringList{c.told});
    EXPECT_FALSE(t.ctx.CS_BRIMVALETTA.is_open());
    EXPECT_FALSE(t.ui->progress.running());
    EXPECT_EQ(list_row(7), (QStringList{kOld, QString()})) << "stamped, so the next sign-in would not go on";
    EXPECT_EQ(server.exec(QStringLiteral("SELECT version FROM brimvaletta WHERE company = 7")).text(0, 0), kOld);

    t.ui->prompts.clear();
    open_company();
    const schema::UpgradeReport next = run();

    EXPECT_TRUE(next.failures.isEmpty()) << schema::upgrade_summary(next).toStdString();
    EXPECT_EQ(t.ui->texts(), c.signed_in ? QStringList{c.next_told} : QStringList{});
    EXPECT_EQ(server.exec(QStringLiteral("SELECT version FROM brimvaletta WHERE company = 7")).text(0, 0), kNew);
    t.ctx.CS_BRIMVALETTA.close();
  }
}

// Another workstation holds a store's earlier table through the sign-in while the table lacks its
// indexes, and perhaps changes of the steps too: the sign-in waits for the table once (each wait
// ends in the server's lock time-out), leaves the rest of the table's update for a later sign-in at
// once, and says so naming the table; the next sign-in, once the table is let go, finishes it.
TEST_F(UpgradeRun, ASignInBesideAHeldStockTableWaitsForItOnce)
{
  struct Case {
    const char* label;
    const char* pending; // the changes of the steps the table lacks, besides its indexes
  } const cases[] = {
    {"its indexes only", ""},
    {"changes of the steps and its indexes",
     "ALTER TABLE scmain2022_2023 ALTER COLUMN mfddt TYPE varchar(20), DROP COLUMN indent, DROP COLUMN discamt, "
     "DROP COLUMN taxable"},
  };
  const auto waits = [](const schema::UpgradeReport& report) {
    return std::count_if(report.failures.cbegin(), report.failures.cend(),
                         [](const schema::UpgradeFailure& f) { return schema::lock_not_granted(f.sqlstate); });
  };
  const QString indexes = QStringLiteral("SELECT count(*) FROM pg_indexes WHERE tablename = $1");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    ScratchDatabase company;
    add_company(company, 1, QStringLiteral("PAY-1"));
    list_only(1, QStringLiteral("PAY-1"));
    db::Connection conn = company.connect();
    const schema::YearSpan earlier{QDate(2022, 4, 1), QDate(2023, 3, 31)};
    conn.exec(QStringLiteral("INSERT INTO financial_year (company, year_from, year_to) VALUES (1, $1, $2)"),
              {Value(earlier.from), Value(earlier.to)});
    schema::add_year_group_columns(conn, earlier);
    conn.exec(QStringLiteral("INSERT INTO parameter (type, code, abvr) VALUES ('F', 1, 'MAIN')"));
    ASSERT_TRUE(schema::create_stock_tables(conn, 1).isEmpty());
    if (*c.pending)
      conn.exec_script(QString::fromLatin1(c.pending));
    db::Connection other = company.connect();
    other.exec(QStringLiteral("BEGIN"));
    other.exec(QStringLiteral("LOCK TABLE scmain2022_2023 IN ROW EXCLUSIVE MODE"));

    const schema::UpgradeReport held = schema::CHECK_DATABASE(t.ctx, list, kNew);

    EXPECT_EQ(waits(held), 1) << schema::upgrade_summary(held).toStdString();
    EXPECT_EQ(t.ui->texts().value(0),
              QStringLiteral("Some database changes could not be made now and are left for the next sign-in:\n"
                             "Company 1: table SCMAIN2022_2023 is in use on another workstation; its update will be "
                             "finished at a later sign-in."));
    EXPECT_EQ(list_row(1), (QStringList{kOld, QString()}));

    other.exec(QStringLiteral("ROLLBACK"));
    t.ui->prompts.clear();
    const schema::UpgradeReport next = schema::CHECK_DATABASE(t.ctx, list, kNew);

    EXPECT_TRUE(next.failures.isEmpty()) << schema::upgrade_summary(next).toStdString();
    EXPECT_EQ(list_row(1), (QStringList{kNew, kOld}));
    EXPECT_EQ(conn.exec(indexes, {Value("scmain2022_2023")}).text(0, 0),
              conn.exec(indexes, {Value("scmain2023_2024")}).text(0, 0));
  }
}

TEST_F(UpgradeRun, CurrentCompanyModeUpgradesOnlyThatCompanyAndShowsTheSummary)
{
  ScratchDatabase company;
  add_company(company, 4, QStringLiteral("PAY-4"));
  t.ctx.CS_BRIMVALETTA.open(QStringLiteral("PAY-4"), company.source(), {}, {});
  t.ctx.mCOMPANY_NUMBER = 4;
  add_list_row(4, QStringLiteral("PAY-4"), kOld);

  const schema::UpgradeReport report = schema::CHECK_DATABASE(t.ctx, t.ctx.CS_BRIMVALETTA, kNew);

  EXPECT_EQ(report.companies_upgraded, 1);
  EXPECT_TRUE(t.ctx.CS_BRIMVALETTA.is_open());
  EXPECT_EQ(t.ui->texts(), QStringList{QStringLiteral("Database update completed. No step failed.")});
  EXPECT_EQ(list_row(4), (QStringList{kOld, QString()})); // the list is not stamped
  EXPECT_EQ(t.ctx.CS_BRIMVALETTA.exec(QStringLiteral("SELECT version FROM brimvaletta")).text(0, 0), kNew);
  // The company row is read again in the new layout.
  ASSERT_TRUE(t.ctx.RS_BRIMVALETTA.is_open());
  EXPECT_EQ(t.ctx.RS_BRIMVALETTA.Fields(QStringLiteral("VERSION")).toString(), kNew);
}

TEST_F(UpgradeRun, FailingStepIsReportedWithCompanyAndNumberAndTheRestStillRuns)
{
  ScratchDatabase company;
  add_company(company, 5, QStringLiteral("PAY-5"));
  t.ctx.CS_BRIMVALETTA.open(QStringLiteral("PAY-5"), company.source(), {}, {});
  t.ctx.mCOMPANY_NUMBER = 5;
  // A value longer than the width step 263 sets makes that step fail.
  t.ctx.CS_BRIMVALETTA.exec(QStringLiteral("ALTER TABLE employee_master ALTER COLUMN esino TYPE varchar(40)"));
  t.ctx.CS_BRIMVALETTA.exec(QStringLiteral("INSERT INTO employee_master (company, ecode, esino) VALUES (5, 'E1', repeat('9', 25))"));

  const schema::UpgradeReport report = schema::CHECK_DATABASE(t.ctx, t.ctx.CS_BRIMVALETTA, kNew);

  ASSERT_EQ(report.failures.size(), 1);
  EXPECT_EQ(report.failures[0].company, 5);
  EXPECT_EQ(report.failures[0].step, 263);
  EXPECT_TRUE(report.failures[0].message.contains(QStringLiteral("too long")));
  const QString summary = t.ui->texts().value(0);
  EXPECT_TRUE(summary.startsWith(QStringLiteral("Database update completed. 1 step(s) failed:")));
  EXPECT_TRUE(summary.contains(QStringLiteral("Company 5, step 263: ")));
  // Later steps ran: the version stamp is step 337.
  EXPECT_EQ(t.ctx.CS_BRIMVALETTA.exec(QStringLiteral("SELECT version FROM brimvaletta")).text(0, 0), kNew);
}

TEST(VersionStamp, OnlyRises)
{
  struct Case {
    const char* label;
    const char* stored; // nullptr for Null
    const char* program;
    const char* expected;
  } const cases[] = {
    {"older stored version rises", " 3. -.12", " 3. 1. -", " 3. 1. -"},
    {"newer stored version stays", " 3. 1. -", " 3. -.12", " 3. 1. -"},
    {"missing version is stamped", nullptr, " 3. 1. -", " 3. 1. -"},
    {"old marker 111 is stamped", "111", " 3. 1. -", " 3. 1. -"},
    {"two-digit major is newer than one-digit", "10. 1. -", " 9. 9. 9", "10. 1. -"},
  };
  TestDatabase db;
  db::Connection conn = db.connect();
  schema::SchemaStep stamp;
  for (const schema::SchemaStep& s : schema::schema_steps())
    if (s.number == 337)
      stamp = s;
  ASSERT_FALSE(stamp.waiting());
  for (const Case& c : cases) {
    conn.exec(QStringLiteral("DELETE FROM brimvaletta"));
    conn.exec(QStringLiteral("INSERT INTO brimvaletta (company, version) VALUES (9, $1)"),
              {c.stored ? Value(QString::fromLatin1(c.stored)) : Value()});
    conn.exec(stamp.sql(schema::StepValues{9, QString(), QString::fromLatin1(c.program)}));
    EXPECT_EQ(conn.exec(QStringLiteral("SELECT version FROM brimvaletta")).text(0, 0),
              QString::fromLatin1(c.expected))
      << c.label;
  }
}

TEST_F(UpgradeRun, ListStampDoesNotLowerANewerVersion)
{
  add_list_row(1, QStringLiteral("BRIMVALETTA"), kNew);
  schema::CHECK_DATABASE(t.ctx, list, kOld);
  EXPECT_EQ(list_row(1), (QStringList{kNew, QString()}));
}

} // namespace
