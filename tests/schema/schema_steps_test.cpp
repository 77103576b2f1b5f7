// Steps of the upgrade with their own rules, and the run repeated over an upgraded database.
#include "db/catalog.h"
#include "schema_fixture.h"

#include "schema/base_ddl.h"
#include "schema/check_database.h"
#include "schema/lock_wait.h"
#include "support/poll_until.h"
#include "support/result_rows.h"

#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <thread>

namespace {

// The base tables as they stand before the upgrade, with rows the fill steps look at.
using BeforeUpgrade = BaseTablesBeforeUpgrade;

TEST_F(BeforeUpgrade, WorkTablesOfAnEarlierLayoutGainTheirMaker)
{
  // Taking the two columns away rebuilds the earlier layout. PostgreSQL adds new columns last, so
  // the expected list ends with them.
  conn.exec(QStringLiteral("ALTER TABLE work_table_dates DROP COLUMN maker, DROP COLUMN stamp"));
  upgrade();
  EXPECT_EQ(db::catalog::column_names(conn, QStringLiteral("work_table_dates")),
            (QStringList{QStringLiteral("name"), QStringLiteral("created"), QStringLiteral("maker"), QStringLiteral("stamp")}));
}

TEST_F(BeforeUpgrade, PasswordIntervalIsGivenOnlyToUsersWithoutOne)
{
  upgrade(); // the interval column comes with the first run
  conn.exec(QStringLiteral("INSERT INTO security (company, username, nxt_chg) VALUES "
                           "(1,'A',30),(1,'B',0),(1,'C',NULL)"));
  upgrade();
  // 0 and NULL both count as no interval and become 15, while the 30 already chosen stays.
  EXPECT_EQ(column_of(conn, QStringLiteral("SELECT nxt_chg FROM security ORDER BY username")),
            (QStringList{QStringLiteral("30"), QStringLiteral("15"), QStringLiteral("15")}));
}

TEST_F(BeforeUpgrade, ListKeywordsFillOnlyEmptyOnesOfKnownTypes)
{
  upgrade();
  // NULL, an empty text and a single blank are three forms of an empty keyword, and each must be
  // filled. 'MINE' shows that a keyword already there stays, and WARD that a type without a known
  // keyword is left NULL, which column_of shows as <null>.
  conn.exec(QStringLiteral("INSERT INTO parameter (type, code, typeid) VALUES "
                           "('D',1,NULL),('D',2,'MINE'),('WARD',1,NULL),('LOAN',1,''),('KITC',1,' ')"));
  upgrade();
  // Sorted by type and code the rows come back as D 1, D 2, KITC, LOAN, WARD, not in the order
  // they were inserted.
  EXPECT_EQ(column_of(conn, QStringLiteral("SELECT typeid FROM parameter ORDER BY type, code")),
            (QStringList{QStringLiteral("DEPARTMENT"), QStringLiteral("MINE"), QStringLiteral("KITCHEN/REFER"),
                         QStringLiteral("LOAN/ADVANCE"), QStringLiteral("<null>")}));
}

TEST_F(BeforeUpgrade, PointOfSaleSeriesIsGivenOnlyWhereEmpty)
{
  upgrade();
  conn.exec(QStringLiteral("INSERT INTO brimvaletta (company, pos_series) VALUES (1,'ABC/'),(2,NULL),(3,'')"));
  upgrade();
  EXPECT_EQ(column_of(conn, QStringLiteral("SELECT pos_series FROM brimvaletta ORDER BY company")),
            (QStringList{QStringLiteral("ABC/"), QStringLiteral("RSL/"), QStringLiteral("RSL/")}));
}

TEST_F(BeforeUpgrade, CurrencyIsAskedOnlyOfCompaniesWithoutOne)
{
  conn.exec(QStringLiteral("INSERT INTO brimvaletta (company, currency, ask_currency) VALUES (1,'USD',1),(2,NULL,1)"));
  upgrade();
  // Company 1 has a currency, so both its values stay. Company 2 has none and ends with INR and 0;
  // the INR is not taken from the call, since upgrade() passes an empty currency here.
  EXPECT_EQ(column_of(conn, QStringLiteral("SELECT ask_currency || ' ' || currency FROM brimvaletta ORDER BY company")),
            (QStringList{QStringLiteral("1 USD"), QStringLiteral("0 INR")}));
}

TEST_F(BeforeUpgrade, UserNameEndsOneHundredWide)
{
  upgrade();
  EXPECT_EQ(column_types(conn, QStringLiteral("security")).value(QStringLiteral("username")),
            QStringLiteral("varchar(100)"));
}

// The owner can be told only if a single company has a control row. The warehouse starts with
// owner 0; with one control row it takes 7, the company number given to upgrade() and not the 1 of
// the control row, so the source of the value shows. With two control rows it stays 0.
TEST_F(BeforeUpgrade, WarehousesGetTheirOwnerOnlyWhenOneCompanyHasAControlRow)
{
  struct Case {
    const char* label;
    int companies_with_control;
    const char* expected;
  } const cases[] = {
    {"one company", 1, "7"},
    {"two companies", 2, "0"},
  };
  upgrade();
  for (const Case& c : cases) {
    // Each case needs its own rows only: the first one leaves a warehouse already owned by 7 and a
    // control row that would be counted again.
    conn.exec(QStringLiteral("DELETE FROM parameter; DELETE FROM brimvaletta; DELETE FROM bottle_control"));
    conn.exec(QStringLiteral("INSERT INTO parameter (type, code, abvr, ecode) VALUES ('F',1,'MAIN',0)"));
    for (int i = 1; i <= c.companies_with_control; ++i) {
      conn.exec(QStringLiteral("INSERT INTO brimvaletta (company) VALUES ($1)"), {Value(i)});
      conn.exec(QStringLiteral("INSERT INTO bottle_control (company) VALUES ($1)"), {Value(i)});
    }
    upgrade(7);
    EXPECT_EQ(column_of(conn, QStringLiteral("SELECT ecode FROM parameter")), QStringList{QString::fromLatin1(c.expected)})
      << c.label;
  }
}

// With edate already there, euser must not appear either: the pair is added together or not at
// all. The failure does not stop the run but comes back in the report under its step number, and
// the size is asserted first because failures[0] needs an entry to read.
TEST_F(BeforeUpgrade, TableWithOneAuditColumnGainsNoneAndTheStepIsReported)
{
  conn.exec(QStringLiteral("ALTER TABLE employee_arrear ADD edate timestamp(0)"));
  const schema::UpgradeReport report = upgrade();
  const QMap<QString, QString> types = column_types(conn, QStringLiteral("employee_arrear"));
  EXPECT_FALSE(types.contains(QStringLiteral("euser")));
  ASSERT_EQ(report.failures.size(), 1);
  EXPECT_EQ(report.failures[0].step, 267);
}

TEST_F(BeforeUpgrade, ExistingPaySetupKeepsItsLayoutAndRows)
{
  // A table made beforehand, narrower and with a row in it, must come through as it is. The order
  // list would show a column added to it, and the prefix would be gone had the table been dropped
  // and made again.
  conn.exec(QStringLiteral("CREATE TABLE pay_setup (company integer, auto_emp_code smallint, employee_code_prefix varchar(3))"));
  conn.exec(QStringLiteral("INSERT INTO pay_setup VALUES (1, 1, 'QEL')"));
  upgrade();
  QStringList order;
  column_types(conn, QStringLiteral("pay_setup"), &order);
  EXPECT_EQ(order, (QStringList{QStringLiteral("company"), QStringLiteral("auto_emp_code"),
                                QStringLiteral("employee_code_prefix")}));
  EXPECT_EQ(column_of(conn, QStringLiteral("SELECT employee_code_prefix FROM pay_setup")), QStringList{QStringLiteral("QEL")});
}

// PostgreSQL refuses to change a column to a shorter varchar when a value does not fit, but an
// explicit cast would cut the value silently. The 25 digits catch such a cast: the step must fail,
// be reported as 263 and leave the column at varchar(40).
TEST_F(BeforeUpgrade, NarrowingThatWouldCutAValueFailsAndKeepsTheWidth)
{
  conn.exec(QStringLiteral("ALTER TABLE employee_master ALTER COLUMN esino TYPE varchar(40)"));
  conn.exec(QStringLiteral("INSERT INTO employee_master (company, ecode, esino) VALUES (1, 'E1', repeat('9', 25))"));
  const schema::UpgradeReport report = upgrade();
  EXPECT_EQ(column_types(conn, QStringLiteral("employee_master")).value(QStringLiteral("esino")),
            QStringLiteral("varchar(40)"));
  ASSERT_EQ(report.failures.size(), 1);
  EXPECT_EQ(report.failures[0].step, 263);
}

// Telephone numbers of an earlier layout, kept as numbers, become texts that keep every digit there
// is; a 0, which stood for none, becomes none.
TEST_F(BeforeUpgrade, TelephoneNumbersBecomeTextsKeepingTheirDigits)
{
  // USING NULL changes the type without needing a cast from the present one; the table has no rows
  // yet, so nothing is lost.
  conn.exec(QStringLiteral("ALTER TABLE employee_master ALTER COLUMN emergencytel TYPE numeric USING NULL, "
                           "ALTER COLUMN pphone TYPE numeric USING NULL, ALTER COLUMN cphone TYPE numeric USING NULL"));
  conn.exec(QStringLiteral("INSERT INTO employee_master (company, ecode, emergencytel, pphone, cphone) VALUES "
                           "(1, 'E1', 9876543210, 20123456, 0), (1, 'E2', NULL, 2025550101.0, 4712345678)"));
  const schema::UpgradeReport report = upgrade();
  EXPECT_TRUE(report.failures.isEmpty()) << schema::upgrade_summary(report).toStdString();
  const QMap<QString, QString> types = column_types(conn, QStringLiteral("employee_master"));
  for (const char* column : {"emergencytel", "pphone", "cphone"})
    EXPECT_EQ(types.value(QString::fromLatin1(column)), QStringLiteral("varchar(20)")) << column;
  // 9876543210 is beyond a 32-bit integer, so a conversion by way of integer would fail.
  // 2025550101.0 must lose its fraction and not gain a digit from it, and the 0 comes out as NULL,
  // not as the text "0".
  EXPECT_EQ(rows_of(conn,
                    QStringLiteral("SELECT ecode, emergencytel, pphone, cphone FROM employee_master ORDER BY ecode")),
            (Rows{{"E1", "9876543210", "20123456", "<null>"}, {"E2", "<null>", "2025550101", "4712345678"}}));
}

TEST_F(BeforeUpgrade, AccountsAreMarkedForAgeingByTheirGroupOnlyWhereUnmarked)
{
  upgrade();
  // The first two accounts belong to groups that are aged and get 1; group A0308 and no group at
  // all give 0. K1 has an ageing group but was already marked 0, and that choice must outlast the
  // run.
  conn.exec(QStringLiteral("INSERT INTO acname (mcode, control, agethisaccount) VALUES "
                           "('D1','A030401',NULL),('C1','L0401',NULL),('X1','A0308',NULL),('E1',NULL,NULL),"
                           "('K1','A030401',0)"));
  upgrade();
  EXPECT_EQ(column_of(conn, QStringLiteral("SELECT mcode || '=' || agethisaccount FROM acname ORDER BY rowpos")),
            (QStringList{QStringLiteral("D1=1"), QStringLiteral("C1=1"), QStringLiteral("X1=0"), QStringLiteral("E1=0"),
                         QStringLiteral("K1=0")}));
}

TEST_F(BeforeUpgrade, BillAndExpenseRowsAreLinkedToTheFirstLedgerLineOfTheirAmount)
{
  upgrade();
  conn.exec_script(QStringLiteral(
    "INSERT INTO ledger (company, vcdt, vctp, vcno, mcode, debit, credit, rowlink) VALUES "
    "(1,'20240105','SALE',7,'P1',500,0,1),(1,'20240105','SALE',7,'P1',500,0,2),(1,'20240105','SALE',7,'P1',0,80,3);"
    "INSERT INTO bill (company, vcdt, vctp, vcno, mcode, vamt, rowlink) VALUES "
    "(1,'20240105','SALE',7,'P1',500,NULL),(1,'20240105','SALE',7,'P1',-80,0),(1,'20240105','SALE',7,'P1',999,0),"
    "(1,'20240105','SALE',7,'P1',500,9);"
    "INSERT INTO expense (company, vcdt, vctp, vcno, mcode, vamt) VALUES (1,'20240105','SALE',7,'P1',-80)"));
  upgrade();
  EXPECT_EQ(column_of(conn, QStringLiteral("SELECT rowlink FROM bill ORDER BY rowpos")),
            (QStringList{QStringLiteral("1"), QStringLiteral("3"), QStringLiteral("0"), QStringLiteral("9")}));
  EXPECT_EQ(column_of(conn, QStringLiteral("SELECT rowlink FROM expense")), QStringList{QStringLiteral("3")});
}

TEST_F(BeforeUpgrade, MoneyTablesTakeTheCompanyCurrencyAndRateOneWhereEmpty)
{
  upgrade();
  // The three rows are one with both values, one with NULLs, and one with a blank currency and a
  // rate of 0. The last two count as empty and must become INR and 1; USD at 82.5 stays.
  for (const char* table : {"ledger", "bill", "expense", "ac_day_opbal"})
    conn.exec(QStringLiteral("INSERT INTO %1 (company, currency, currency_rate) VALUES "
                             "(1,'USD',82.5),(1,NULL,NULL),(1,' ',0)")
                .arg(QString::fromLatin1(table)));
  // The currency is given here, unlike in the first run, which had none to fill in.
  schema::upgrade_company_database(conn, schema::StepValues{1, QStringLiteral("INR"), QStringLiteral(" 3. 1. -")},
                                   QDate(2024, 3, 15));
  // Joining the two columns with || gives NULL if either is still NULL, so a half-filled row
  // cannot pass.
  for (const char* table : {"ledger", "bill", "expense", "ac_day_opbal"})
    EXPECT_EQ(column_of(conn, QStringLiteral("SELECT currency || ' ' || currency_rate FROM %1 ORDER BY rowpos")
                       .arg(QString::fromLatin1(table))),
              (QStringList{QStringLiteral("USD 82.5"), QStringLiteral("INR 1"), QStringLiteral("INR 1")}))
      << table;
}

TEST_F(BeforeUpgrade, CompanyGetsOneAccountingSettingsRow)
{
  // The second run for company 4 must find its row and add no other, and the run for company 5
  // adds its own beside it.
  upgrade(4);
  upgrade(4);
  upgrade(5);
  EXPECT_EQ(column_of(conn, QStringLiteral("SELECT company FROM accounts_setup ORDER BY company")),
            (QStringList{QStringLiteral("4"), QStringLiteral("5")}));
}

TEST_F(BeforeUpgrade, OlderPaymentRecordsGainTheirDocumentColumns)
{
  // The older table lacks the three document columns. They must be added at its end, in this
  // order, with the existing ones untouched.
  conn.exec(QStringLiteral("CREATE TABLE payment_record (rowpos bigint, company integer, payment_amount numeric)"));
  upgrade();
  QStringList order;
  column_types(conn, QStringLiteral("payment_record"), &order);
  EXPECT_EQ(order, (QStringList{QStringLiteral("rowpos"), QStringLiteral("company"), QStringLiteral("payment_amount"),
                                QStringLiteral("doc_ofac"), QStringLiteral("doc_ref"), QStringLiteral("mcode")}));
}

TEST_F(BeforeUpgrade, LedgerVoucherWorkTableIsMadeEmptyByEveryRun)
{
  upgrade();
  // The row stands for what earlier work left behind; the next run must clear it, so a count of 0
  // is expected although the table itself remains.
  conn.exec(QStringLiteral("INSERT INTO ledger_voucher (company, mcode) VALUES (1, 'A1')"));
  upgrade();
  EXPECT_EQ(column_of(conn, QStringLiteral("SELECT count(*) FROM ledger_voucher")), QStringList{QStringLiteral("0")});
  EXPECT_EQ(column_types(conn, QStringLiteral("acname")).value(QStringLiteral("salutation")),
            QStringLiteral("varchar(50)"));
}

TEST(StepList, NumbersAreUniqueAndNoStepWaits)
{
  QList<int> numbers;
  int waiting = 0;
  for (const schema::SchemaStep& s : schema::schema_steps()) {
    EXPECT_FALSE(numbers.contains(s.number)) << s.number;
    // Each number must exceed the one before it, with the first exempt because last() needs a
    // non-empty list.
    EXPECT_TRUE(numbers.isEmpty() || numbers.last() < s.number) << s.number;
    numbers << s.number;
    if (s.waiting())
      ++waiting;
  }
  EXPECT_EQ(waiting, 0);
  EXPECT_TRUE(numbers.contains(337));
}

// An upgraded company database with rows in the tables the steps fill.
TEST(RepeatedUpgrade, SecondRunChangesNothing)
{
  // Declared before the connection so that it is destroyed after it, when the database is dropped.
  ScratchDatabase scratch;
  schema::create_company_database(test_server(), scratch.name(), test_company(), QStringLiteral(" 3. 1. -"));
  db::Connection conn = scratch.connect();
  conn.exec_script(QStringLiteral(
    "INSERT INTO security (company, username, nxt_chg) VALUES (1, 'SUPERVISOR', 0);"
    "INSERT INTO parameter (type, code, abvr, ecode) VALUES ('F', 1, 'MAIN', 0), ('D', 1, 'ADM', NULL);"
    "INSERT INTO bottle_control (company, productionwhname) VALUES (1, 'MAIN');"
    "INSERT INTO pay_salary_structure (company, tp, code, description) VALUES (1, 'A', 1, 'BASIC');"
    "ALTER TABLE employee_salary ADD basic numeric;"
    "INSERT INTO employee_master (company, ecode, fname) VALUES (1, 'E1', 'Asha');"
    "INSERT INTO employee_salary (company, ecode, mth, basic) VALUES (1, 'E1', '20240301', 1000);"
    "INSERT INTO acname (mcode, acname, control) VALUES ('A030801', 'Salary Payable', 'A0308');"
    "INSERT INTO ledger (company, vcdt, vctp, vcno, mcode, debit, credit, rowlink) VALUES "
    "(1, '20240331', 'JVSAL', 20240331, 'A030801', 0, 1000, 1);"
    "INSERT INTO bill (company, vcdt, vctp, vcno, mcode, vamt) VALUES (1, '20240331', 'JVSAL', 20240331, 'A030801', 5);"));
  const schema::StepValues values{1, QStringLiteral("INR"), QStringLiteral(" 3. 1. -")};
  // The rows above were inserted after the database was made, so this run is the one that fills
  // them in. The snapshot must come after it, or the comparison would report that first filling as
  // a change.
  schema::upgrade_company_database(conn, values, QDate(2024, 3, 15));

  const QStringList tables = {QStringLiteral("brimvaletta"), QStringLiteral("bottle_control"),
                              QStringLiteral("security"), QStringLiteral("parameter"),
                              QStringLiteral("employee_master"), QStringLiteral("employee_salary"),
                              QStringLiteral("salarypaid1"), QStringLiteral("acname"), QStringLiteral("ledger"),
                              QStringLiteral("bill"), QStringLiteral("accounts_setup")};
  const QStringList layout = layout_lines(conn);
  QList<QStringList> rows;
  for (const QString& table : tables)
    rows << table_rows(conn, table);

  // The same values and the same date as before, so a difference can come only from a step that
  // does not recognise its own earlier work.
  const schema::UpgradeReport again = schema::upgrade_company_database(conn, values, QDate(2024, 3, 15));

  EXPECT_TRUE(again.failures.isEmpty()) << schema::upgrade_summary(again).toStdString();
  EXPECT_EQ(layout_lines(conn), layout);
  for (int i = 0; i < tables.size(); ++i)
    EXPECT_EQ(table_rows(conn, tables[i]), rows[i]) << tables[i].toStdString();
}

} // namespace

namespace {

// An upgraded company database on two connections: the one that upgrades and another
// workstation's.
class UpgradedDatabase : public ::testing::Test {
protected:
  void SetUp() override
  {
    schema::create_company_database(test_server(), scratch.name(), test_company(), kVersion);
    conn = scratch.connect();
    other = scratch.connect();
  }

  // Members are made in the order they are declared and destroyed in reverse: kVersion must
  // precede values, which copies it, and scratch must precede both connections so that they are
  // gone when it drops the database.
  const QString kVersion = QStringLiteral(" 3. 1. -");
  const schema::StepValues values{1, QStringLiteral("INR"), kVersion};
  ScratchDatabase scratch;
  db::Connection conn;
  db::Connection other;
};

TEST_F(UpgradedDatabase, RunWhileAnotherWorkstationWritesToEveryTableWaitsForNoLock)
{
  // The transaction holds the locks until the ROLLBACK below; outside one, LOCK TABLE is an error.
  // ROW EXCLUSIVE is what INSERT, UPDATE and DELETE take. It lets other sessions write rows too
  // but conflicts with the stronger locks of most ALTER TABLE forms, so a run over an upgraded
  // database passes only if it asks for none of those.
  other.exec(QStringLiteral("BEGIN"));
  const db::Result tables = other.exec(QStringLiteral(
    "SELECT relname FROM pg_class WHERE relnamespace = current_schema()::regnamespace AND relkind = 'r'"));
  for (int row = 0; row < tables.rows(); ++row)
    other.exec(QStringLiteral("LOCK TABLE %1 IN ROW EXCLUSIVE MODE").arg(tables.text(row, 0)));
  // Should any change still want its table to itself, it fails here instead of waiting for ever.
  conn.exec(QStringLiteral("SET lock_timeout = '1s'"));

  const schema::UpgradeReport report = schema::upgrade_company_database(conn, values, QDate(2024, 3, 15));

  EXPECT_TRUE(report.failures.isEmpty()) << schema::upgrade_summary(report).toStdString();
  other.exec(QStringLiteral("ROLLBACK"));
}

TEST_F(UpgradedDatabase, ProgressMovesBeforeStepSevenAndAfterEachLaterListedStep)
{
  // SQL statements and progress calls go into one list, so their positions tell which came first.
  QStringList events;
  conn.set_fault_hook([&](const QString& sql) { events << sql; });
  schema::upgrade_company_database(conn, values, QDate(2024, 3, 15), [&] { events << QStringLiteral("PROGRESS"); });
  // The hook refers to the local list, and the connection outlives this test body, so it is taken
  // off as soon as the run is over.
  conn.set_fault_hook({});

  const auto first = [&](const QString& text) {
    for (int i = 0; i < events.size(); ++i)
      if (events[i].contains(text))
        return i;
    return -1;
  };
  const int progress = static_cast<int>(events.indexOf(QStringLiteral("PROGRESS")));
  // A text not found gives -1, which would pass the "less than" check below; both statements must
  // therefore be found before positions are compared.
  ASSERT_GE(first(QStringLiteral("location_id varchar(5)")), 0) << "step 6";
  ASSERT_GE(first(QStringLiteral("comp_city varchar(50)")), 0) << "step 8";
  EXPECT_LT(first(QStringLiteral("location_id varchar(5)")), progress);
  EXPECT_GT(first(QStringLiteral("comp_city varchar(50)")), progress);
  // Once before step 7 and once after each of the 21 later steps the run lists, those still
  // waiting for their routine included.
  EXPECT_EQ(events.count(QStringLiteral("PROGRESS")), 22);
}

// Two workstations signing in at once: the second upgrade starts while the first is between
// dropping a derived object and making it again.
TEST_F(UpgradedDatabase, TwoUpgradesAtOnceTakeTurnsWithoutFailures)
{
  // Read before the thread starts, because from then on the second connection belongs to it.
  const Value second_pid = other.exec(QStringLiteral("SELECT pg_backend_pid()")).value(0, 0);
  // A third connection does the watching: the first is in the middle of its upgrade and the second
  // is in use by the thread.
  db::Connection watcher = scratch.connect();
  schema::UpgradeReport second;
  // Atomic because the thread sets it while the first upgrade polls it. The report has no such
  // guard and is read only after the join.
  std::atomic<bool> second_done = false;
  std::thread workstation;
  conn.set_fault_hook([&](const QString& sql) {
    // The second upgrade starts once, at the first CREATE FUNCTION; afterwards the thread is
    // joinable and later statements pass straight through.
    if (workstation.joinable() || !sql.startsWith(QLatin1String("CREATE FUNCTION")))
      return;
    workstation = std::thread([&] {
      second = schema::upgrade_company_database(other, values, QDate(2024, 3, 15));
      second_done = true;
    });
    // The first goes on once the second has finished or waits for it.
    poll_until([&] {
      return second_done
             || watcher.exec(QStringLiteral("SELECT wait_event_type = 'Lock' FROM pg_stat_activity WHERE pid = $1"),
                             {second_pid}).value(0, 0).toBool();
    });
  });

  const schema::UpgradeReport first = schema::upgrade_company_database(conn, values, QDate(2024, 3, 15));
  conn.set_fault_hook({});
  // Without a CREATE FUNCTION the second upgrade never started and the test would prove nothing;
  // joining a thread that was never started would also throw.
  ASSERT_TRUE(workstation.joinable());
  workstation.join();

  EXPECT_TRUE(first.failures.isEmpty()) << schema::upgrade_summary(first).toStdString();
  EXPECT_TRUE(second.failures.isEmpty()) << schema::upgrade_summary(second).toStdString();
  // One from each report: both did their upgrade, and neither got by without failures through
  // skipping it.
  EXPECT_EQ(first.companies_upgraded + second.companies_upgraded, 2);
}

TEST_F(UpgradedDatabase, OneUpgradeAtATimeHoldsTheDatabase)
{
  // The first upgrade holds the database's upgrade lock while it runs.
  std::optional<schema::UpgradeLock> running(std::in_place, other);
  ASSERT_TRUE(running->held());
  // The short limit makes the second attempt give up after a tenth of a second instead of waiting
  // for the holder.
  const schema::UpgradeLock refused(conn, QStringLiteral("100ms"));
  EXPECT_FALSE(refused.held()) << "one upgrade at a time";
  // The state tells a lock that was not granted from other errors that would also leave it not
  // held.
  EXPECT_TRUE(schema::lock_not_granted(refused.sqlstate()));
  // The optional lets the lock go in mid-test, so the full upgrade on the other connection can
  // take its turn.
  running.reset();
  const schema::UpgradeReport report = schema::upgrade_company_database(conn, values, QDate(2024, 3, 15));
  EXPECT_TRUE(report.failures.isEmpty()) << schema::upgrade_summary(report).toStdString();
}

} // namespace
