// The derived objects: SQL functions, the net-pay view and the two row-returning routines.
#include "schema_fixture.h"

#include "schema/account.h"
#include "schema/check_database.h"
#include "schema/derived_objects.h"
#include "support/result_rows.h"
#include "support/test_doubles.h"

#include <gtest/gtest.h>

namespace {

// Google Test builds a new fixture object for each test, so a test starts with its own
// TestDatabase and connection and relies on nothing an earlier test left behind.
class DerivedObjects : public ::testing::Test {
protected:
  // The connection is opened here, not in a constructor, so a derived fixture must call this SetUp
  // before it touches conn.
  void SetUp() override { conn = db.connect(); }

  // Reads only the first column of the first row; further rows are ignored. A result without rows
  // and a Null value come back as two different marker texts, so a test can tell "no row" from
  // "Null" and both from an empty string.
  QString scalar(const QString& sql, const QList<Value>& params = {})
  {
    const db::Result r = conn.exec(sql, params);
    return r.rows() == 0 ? QStringLiteral("<no row>") : r.is_null(0, 0) ? QStringLiteral("<null>") : r.text(0, 0);
  }

  // Each reported failure becomes a non-fatal test failure, so all of them are listed and the test
  // goes on. Tests that expect a failure call run_derived_objects themselves and look at the list.
  void run(int company = 101)
  {
    const QList<schema::DerivedFailure> failures = schema::run_derived_objects(conn, company);
    for (const schema::DerivedFailure& f : failures)
      ADD_FAILURE() << f.object.toStdString() << ": " << f.message.toStdString();
  }

  // Members are destroyed in reverse order, so conn, declared after db, is gone before the test
  // database is. Keep this order.
  TestDatabase db;
  db::Connection conn;
};

TEST_F(DerivedObjects, TextFunctionsCleanAndSplitNamesAndNumbers)
{
  // In each pair of series and end number with a real argument, the two results joined give the
  // argument back: "AB" + "12CD" is "AB12CD", and "12345" + "" shows that digits alone count as
  // series. Null is different: the series is empty and the end number is "0". RemoveSpecialChars
  // gives Null, not an empty text, when nothing is left, as for "--".
  struct Case {
    const char* function;
    const char* argument; // nullptr for Null
    const char* expected;
  } const cases[] = {
    {"RemoveSpecialChars", "M/s. Shree & Co.", "Ms Shree  Co"},
    {"RemoveSpecialChars", "--", "<null>"},
    {"RemoveSpecialChars", nullptr, "<null>"},
    {"GetAllNumbersFromString", "AB-12/3", "123"},
    {"GetAllNumbersFromString", "ABC", ""},
    {"GetAllNumbersFromString", nullptr, "0"},
    {"GetSeriesFromString", "INV/2023/0045", "INV/2023/"},
    {"GetEndNumberFromString", "INV/2023/0045", "0045"},
    {"GetSeriesFromString", "AB12CD", "AB"},
    {"GetEndNumberFromString", "AB12CD", "12CD"},
    {"GetSeriesFromString", "12345", "12345"},
    {"GetEndNumberFromString", "12345", ""},
    {"GetSeriesFromString", "ABC", "ABC"},
    {"GetEndNumberFromString", "ABC", ""},
    {"GetSeriesFromString", nullptr, ""},
    {"GetEndNumberFromString", nullptr, "0"},
  };
  for (const Case& c : cases) {
    // A function name can't be a bound parameter, so it is put into the text, while the argument
    // is bound as $1. The cast gives a Null argument a type, so the function can be resolved.
    const QString sql = QStringLiteral("SELECT %1($1::varchar)").arg(QString::fromLatin1(c.function));
    EXPECT_EQ(scalar(sql, {c.argument ? Value(QString::fromLatin1(c.argument)) : Value()}),
              QString::fromLatin1(c.expected))
      << c.function << "(" << (c.argument ? c.argument : "Null") << ")";
  }
}

TEST_F(DerivedObjects, IsNullServesNumbersTextsAndDates)
{
  // The default is an integer and the first argument a numeric, so this also checks that the mixed
  // types resolve.
  EXPECT_EQ(scalar(QStringLiteral("SELECT isnull(NULL::numeric, 0) + 2.5")), QStringLiteral("2.5"));
  EXPECT_EQ(scalar(QStringLiteral("SELECT isnull(NULL::varchar(10), 'none')")), QStringLiteral("none"));
  EXPECT_EQ(scalar(QStringLiteral("SELECT isnull(NULL::date, '19000101')")), QStringLiteral("1900-01-01"));
  // PostgreSQL folds unquoted names to lower case, so the capital spelling must reach the same
  // function.
  EXPECT_EQ(scalar(QStringLiteral("SELECT ISNULL(7, 0)")), QStringLiteral("7"));
  // Trailing spaces are not counted: four characters give 2.
  EXPECT_EQ(scalar(QStringLiteral("SELECT len('ab  ')")), QStringLiteral("2"));
}

// The one rule of the debtors' and creditors' groups, in C++ and as the SQL function.
TEST_F(DerivedObjects, DebtorsAndCreditorsAreToldByTheirGroupCode)
{
  // The code is matched by its beginning and by case: "A030401" is a debtor because it starts with
  // "A0304", "A030" is too short, and "a0304" fails on its small letter. Creditors start with
  // "L0401" and are accepted only by the second function.
  struct Case {
    const char* control; // nullptr for Null
    bool debtor, debtor_or_creditor;
  } const cases[] = {
    {"A0304", true, true},   {"A030401", true, true}, {"L0401", false, true},  {"L040103", false, true},
    {"A0305", false, false}, {"A030", false, false},  {"L0402", false, false}, {"a0304", false, false},
    {"", false, false},      {nullptr, false, false},
  };
  for (const Case& c : cases) {
    const QString control = c.control ? QString::fromLatin1(c.control) : QString();
    SCOPED_TRACE(c.control ? c.control : "Null");
    EXPECT_EQ(schema::is_debtor(control), c.debtor);
    EXPECT_EQ(schema::is_debtor_or_creditor(control), c.debtor_or_creditor);
    // Null must give "f". A function that passed Null through would return "<null>" here and fail.
    EXPECT_EQ(scalar(QStringLiteral("SELECT brim_debtor_or_creditor($1::varchar)"), {c.control ? Value(control) : Value()}),
              c.debtor_or_creditor ? QStringLiteral("t") : QStringLiteral("f"));
  }
}

// Company 101 with heads WAGES (A), HRA (B) and PF (D), one employee and two salary months.
class PayrollObjects : public DerivedObjects {
protected:
  void SetUp() override
  {
    DerivedObjects::SetUp();
    // The view reads a salary column named after each head, so wages, hra and pf must exist before
    // a run. The heads are inserted as D, B, A on purpose, so the order test can't pass merely by
    // insertion order. The first name keeps its trailing space, which shows up as two spaces in
    // "Asha  Rao".
    conn.exec_script(QStringLiteral(
      "ALTER TABLE employee_salary ADD wages numeric, ADD hra numeric, ADD pf numeric;"
      "INSERT INTO pay_salary_structure (company, tp, code, description) VALUES "
      "(101,'D',1,'PF'),(101,'B',1,'HRA'),(101,'A',1,'WAGES');"
      "INSERT INTO acname (mcode, acname) VALUES ('BANK1','State Bank');"
      "INSERT INTO employee_master (company, ecode, fname, mname, lname, edesignation, salaryac, night_allowance) "
      "VALUES (101,'E1','Asha ','','Rao','CLERK','SALARE1',50);"
      "INSERT INTO employee_salary (company, ecode, mth, wages, hra, pf, spaid, spaidac) VALUES "
      "(101,'E1','20240201',1000,200.456,120,'20240305','BANK1'),"
      "(101,'E1','20240301',1000,NULL,120,'19000101','BANK1');"));
  }
};

// February is 1000 + 200.456 - 120 = 1080.456, shown as 1080.46. In March the Null HRA counts as
// zero, so 1000 - 120 gives 880.00 instead of a Null net pay.
TEST_F(PayrollObjects, NetPayViewListsEachSalaryRowWithItsPayment)
{
  run();
  // Paid on 01/01/1900 means not paid, whatever the paying account.
  EXPECT_EQ(rows_of(conn, QStringLiteral("SELECT name, netpayable, paid, \"paid from\", spaidac, salaryac "
                                         "FROM salarypaid101 ORDER BY mth")),
            (Rows{{QStringLiteral("Asha  Rao"), QStringLiteral("1080.46"), QStringLiteral("Yes"),
                   QStringLiteral("State Bank"), QStringLiteral("BANK1"), QStringLiteral("SALARE1")},
                  {QStringLiteral("Asha  Rao"), QStringLiteral("880.00"), QStringLiteral("No"), QStringLiteral("State Bank"),
                   QStringLiteral("BANK1"), QStringLiteral("SALARE1")}}));
}

TEST_F(PayrollObjects, NetPayIsEarningsLessDeductionsInTypeAndCodeOrder)
{
  run();
  // PostgreSQL hands back the view's stored query as text, so the order of the terms can be read
  // from their positions.
  const QString definition = scalar(QStringLiteral("SELECT pg_get_viewdef('salarypaid101')"));
  const qsizetype wages = definition.indexOf(QStringLiteral("COALESCE(s.wages"));
  const qsizetype hra = definition.indexOf(QStringLiteral("COALESCE(s.hra"));
  const qsizetype pf = definition.indexOf(QStringLiteral("- COALESCE(s.pf"));
  // indexOf gives -1 for a missing term. Since wages must be at least 0 and the positions must
  // rise, one condition also proves that all three terms were found. The search text for PF
  // includes its minus sign.
  EXPECT_TRUE(wages >= 0 && wages < hra && hra < pf) << definition.toStdString();
}

// A head keeps a row per validity period. WAGES was revised on 1 April 2023: the ended row and
// the row in force are one column, counted once, by the row in force in the salary row's month.
TEST_F(PayrollObjects, NetPayTakesOnlyTheHeadRowsInForceInTheRowsMonth)
{
  // The UPDATE has no WHERE and must come before the INSERT, or the older WAGES row would get the
  // new period as well. For April 2024 the sum is 29032 + 3922 - 1800 = 31154; counting both WAGES
  // rows would give 60186.
  conn.exec_script(QStringLiteral(
    "UPDATE pay_salary_structure SET wef = '20230401', wet = '20781231';"
    "INSERT INTO pay_salary_structure (company, tp, code, description, wef, wet) VALUES "
    "(101,'A',1,'WAGES','20200101','20230331');"
    "INSERT INTO employee_salary (company, ecode, mth, wages, hra, pf) VALUES "
    "(101,'E1','20240401',29032,3922,1800),(101,'E1','20230101',29032,3922,1800);"));
  run();
  EXPECT_EQ(scalar(QStringLiteral("SELECT netpayable FROM salarypaid101 WHERE mth = '20240401'")), QStringLiteral("31154.00"));
  // Before the revision only the older WAGES row was in force, and HRA and PF not yet.
  EXPECT_EQ(scalar(QStringLiteral("SELECT netpayable FROM salarypaid101 WHERE mth = '20230101'")), QStringLiteral("29032.00"));
}

TEST_F(PayrollObjects, CompanyWithOnlyDeductionsGetsANegativeNetPay)
{
  // Only PF is left, so the expression has no earnings to start from and must still be valid SQL:
  // 0 - 120 = -120.00.
  conn.exec(QStringLiteral("DELETE FROM pay_salary_structure WHERE tp <> 'D'"));
  run();
  EXPECT_EQ(scalar(QStringLiteral("SELECT netpayable FROM salarypaid101 WHERE mth = '20240301'")),
            QStringLiteral("-120.00"));
}

TEST_F(PayrollObjects, CompanyWithoutHeadsLosesItsView)
{
  // This first run makes the view, so the second has something to drop. Without it the check would
  // also pass on a database that never had the view.
  run();
  conn.exec(QStringLiteral("DELETE FROM pay_salary_structure"));
  run();
  EXPECT_EQ(scalar(QStringLiteral("SELECT to_regclass('salarypaid101') IS NULL")), QStringLiteral("t"));
}

TEST_F(PayrollObjects, RunningTwiceLeavesTheSameObjects)
{
  // Joins the names of the schema's views and functions into one sorted text, so the order of
  // creation doesn't matter. An overload left behind by the second run would appear as a repeated
  // name. Definitions are not compared.
  const QString objects = QStringLiteral(
    "SELECT string_agg(name, ',' ORDER BY name) FROM ("
    "SELECT relname::text AS name FROM pg_class WHERE relnamespace = current_schema()::regnamespace AND relkind = 'v' "
    "UNION ALL SELECT proname::text FROM pg_proc WHERE pronamespace = current_schema()::regnamespace) x");
  run();
  const QString first = scalar(objects);
  run();
  EXPECT_EQ(scalar(objects), first);
  // Equal lists alone would also pass if neither run made anything, so one object of each kind is
  // looked for by name.
  EXPECT_TRUE(first.contains(QStringLiteral("night_shift_count")));
  EXPECT_TRUE(first.contains(QStringLiteral("pay_slab_sp")));
  EXPECT_TRUE(first.contains(QStringLiteral("salarypaid101")));
}

TEST_F(PayrollObjects, NightShiftCountIsBookedNightDaysTimesTheAllowance)
{
  run();
  // Four March rows lie after 22:00, and 4 x 50 = 200. The 09:00 row, the leave row without a time
  // and the 1 April row, which is outside the period, must not count.
  conn.exec(QStringLiteral(
    "INSERT INTO employee_leave (company, ecode, mth, lcode, intime) VALUES "
    "(101,'E1','20240301','WRK','22:30'),(101,'E1','20240302','WRK','23:00'),"
    "(101,'E1','20240303','WRK','22:01'),(101,'E1','20240304','WRK','23:59'),"
    "(101,'E1','20240305','WRK','09:00'),(101,'E1','20240306','CL','__:__'),"
    "(101,'E1','20240401','WRK','23:00')"));
  EXPECT_EQ(scalar(QStringLiteral("SELECT * FROM night_shift_count(101,'E1','20240301','20240331','22:00')")),
            QStringLiteral("200"));
  // With no night in the period the routine returns no row at all, not a zero.
  EXPECT_EQ(scalar(QStringLiteral("SELECT * FROM night_shift_count(101,'E1','20240305','20240306','22:00')")),
            QStringLiteral("<no row>"));
}

TEST_F(PayrollObjects, PaySlabReturnsEveryMatchingSlabWithTheFormulaValue)
{
  run();
  // A salary of 45000 lies in both of the first two slabs, 0 to 50000 and 40000 to 9999999. The 30
  // percent slab starts in April 2025, so it must stay out of every March 2024 call.
  conn.exec(QStringLiteral(
    "INSERT INTO pay_salary_slab (company, salary_head, wef, wet, salary_from, salary_to, nos, percentage, "
    "addl_amt, age, married) VALUES "
    "(101,'TDS','20230401','20781231',0,50000,2,10,100,30,1),"
    "(101,'TDS','20230401','20781231',40000,9999999,5,20,0,60,0),"
    "(101,'TDS','20250401','20781231',0,9999999,0,30,0,0,0),"
    "(101,'O''HEAD','20230401','20781231',0,9999999,0,5,0,0,0)"));
  // The slab's age is an upper limit: at 40 the row with age 30 drops out and the one with 60
  // stays. Its nos is a minimum: 3 dependants reach 2 but not 5, leaving 10 percent. A -1 for
  // either applies no filter, as the "X" case shows by returning both rows.
  struct Case {
    const char* label;
    const char* call;
    const char* expected; // percentages of the rows, in order
  } const cases[] = {
    {"overlapping slabs both come back", "pay_slab_sp(101,'20240301','TDS',45000)", "10,20"},
    {"married filter", "pay_slab_sp(101,'20240301','TDS',45000,'',-1,-1,'N')", "20"},
    {"age filter", "pay_slab_sp(101,'20240301','TDS',45000,'',40)", "20"},
    {"dependants filter", "pay_slab_sp(101,'20240301','TDS',45000,'',-1,3)", "10"},
    {"any other married value applies no filter", "pay_slab_sp(101,'20240301','TDS',45000,'',-1,-1,'X')", "10,20"},
    {"apostrophe in the head is a value", "pay_slab_sp(101,'20240301','O''HEAD',10)", "5"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(scalar(QStringLiteral("SELECT string_agg(percentage::text, ',' ORDER BY percentage) FROM ")
                     + QString::fromLatin1(c.call)),
              QString::fromLatin1(c.expected))
      << c.label;
  // The formula reads the columns of its slab row: (45000 - 0) x 10 / 100 + 100 = 4600. It also
  // calls ISNULL, itself one of the derived objects, so run() has to come first.
  EXPECT_EQ(scalar(QStringLiteral(
              "SELECT returnvalue FROM pay_slab_sp(101,'20240301','TDS',45000,"
              "'((45000-SALARY_FROM)*(CAST(PERCENTAGE AS FLOAT)/100))+ISNULL(ADDL_AMT,0)') WHERE percentage = 10")),
            QStringLiteral("4600"));
  // Without a formula the slab rows still come back, with a Null returnvalue.
  EXPECT_EQ(scalar(QStringLiteral("SELECT returnvalue FROM pay_slab_sp(101,'20240301','TDS',45000) LIMIT 1")),
            QStringLiteral("<null>"));
}

// A formula that calls a routine of the database that writes is refused: nothing it calls writes.
TEST_F(PayrollObjects, PaySlabFormulaCannotWriteThroughARoutineItCalls)
{
  run();
  // The function is VOLATILE because PostgreSQL refuses a DELETE in a stable or immutable one by
  // itself, with another error, and the test would then not show that the formula is run
  // read-only.
  conn.exec(QStringLiteral(
    "INSERT INTO pay_salary_slab (company, salary_head, wef, wet, salary_from, salary_to, percentage) VALUES "
    "(101,'TDS','20230401','20781231',0,50000,10);"
    "CREATE FUNCTION clear_slabs() RETURNS numeric LANGUAGE plpgsql VOLATILE AS "
    "$f$ BEGIN DELETE FROM pay_salary_slab; RETURN 1; END $f$"));
  try {
    scalar(QStringLiteral("SELECT returnvalue FROM pay_slab_sp(101,'20240301','TDS',45000,'clear_slabs()')"));
    ADD_FAILURE() << "the formula wrote";
  } catch (const db::Error& e) {
    // SQLSTATE 25006 is PostgreSQL's code for a write in a read-only transaction; any other error
    // would mean the call failed for a different reason.
    EXPECT_EQ(e.sqlstate(), QStringLiteral("25006")) << e.message().toStdString();
  }
  EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM pay_salary_slab")), QStringLiteral("1"));
}

TEST_F(PayrollObjects, UpgradeMayChangeAColumnTheNetPayViewReads)
{
  run();
  // The view reads SPAID, whose type a step sets; the upgrade drops the view first and makes it again.
  conn.exec(QStringLiteral("DROP VIEW salarypaid101; ALTER TABLE employee_salary ALTER COLUMN spaid TYPE timestamp"));
  // Makes the view again over the changed column, so the upgrade meets a view that depends on
  // SPAID. PostgreSQL refuses to change the type of a column a view uses, so the step to
  // timestamp(0) only works with the view out of the way.
  run();
  const schema::UpgradeReport report = schema::upgrade_company_database(
    conn, schema::StepValues{101, QString(), QStringLiteral(" 3. 1. -")}, QDate(2024, 3, 15));
  EXPECT_TRUE(report.failures.isEmpty()) << schema::upgrade_summary(report).toStdString();
  EXPECT_EQ(column_types(conn, QStringLiteral("employee_salary")).value(QStringLiteral("spaid")),
            QStringLiteral("timestamp(0)"));
  EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM salarypaid101")), QStringLiteral("2"));
}

TEST_F(PayrollObjects, UpgradeOfOneCompanyKeepsTheNetPayViewsOfTheOthers)
{
  // Company 102 gets a head but no run of its own. Its view must still be there after an upgrade
  // asked for 101 alone.
  conn.exec_script(QStringLiteral(
    "INSERT INTO brimvaletta (company) VALUES (101), (102);"
    "INSERT INTO pay_salary_structure (company, tp, code, description) VALUES (102,'A',1,'WAGES');"));
  run(101);
  schema::upgrade_company_database(conn, schema::StepValues{101, QString(), QStringLiteral(" 3. 1. -")},
                                   QDate(2024, 3, 15));
  EXPECT_EQ(scalar(QStringLiteral("SELECT to_regclass('salarypaid101') IS NOT NULL")), QStringLiteral("t"));
  EXPECT_EQ(scalar(QStringLiteral("SELECT to_regclass('salarypaid102') IS NOT NULL")), QStringLiteral("t"));
}

// The run tells its steps to whoever shows them and opens no window of its own.
TEST_F(PayrollObjects, ShownRunEndsWithItsMessage)
{
  TestContext t;
  t.ctx.CS_BRIMVALETTA = db.connect();
  t.ctx.mCOMPANY_NUMBER = 101;
  QStringList captions;
  // Starts at -1 so that the first step told must be number 0. Each later one must be exactly one
  // higher, so a skipped or repeated step fails.
  int last = -1;
  const auto told = [&](int done, int, const QString& caption) {
    captions << caption;
    EXPECT_EQ(done, last + 1) << "one step at a time";
    last = done;
    return true;
  };
  EXPECT_TRUE(schema::CREATE_VIEWS_SP(t.ctx, true, told).isEmpty());
  EXPECT_EQ(t.ui->texts(), QStringList{QStringLiteral("Procedures, Views & Indexes Created")});
  // If a single caption is left after removing duplicates, every step was told under that same
  // caption.
  captions.removeDuplicates();
  EXPECT_EQ(captions, QStringList{QStringLiteral("Views & Indexes")});
  EXPECT_GT(last, 1);
  EXPECT_TRUE(t.ui->progress_captions.isEmpty());
}

TEST_F(PayrollObjects, FailingObjectIsReportedAndTheRunGoesOn)
{
  TestContext t;
  t.ctx.CS_BRIMVALETTA = db.connect();
  t.ctx.mCOMPANY_NUMBER = 101;
  // CASCADE is needed to drop the table together with whatever depends on it. The objects that
  // read acname then fail when the run tries to make them, and the expected list fixes their order
  // too.
  t.ctx.CS_BRIMVALETTA.exec(QStringLiteral("DROP TABLE acname CASCADE"));
  QStringList failed;
  for (const schema::DerivedFailure& f : schema::CREATE_VIEWS_SP(t.ctx, true))
    failed << f.object;
  // The account-name helper, the net-pay view and the account views that name the accounts.
  EXPECT_EQ(failed, (QStringList{QStringLiteral("brim_acname"), QStringLiteral("SALARYPAID"), QStringLiteral("CHQ_DET"),
                                 QStringLiteral("ACCOUNT_LEDGER")}));
  EXPECT_TRUE(t.ui->texts().join(QLatin1Char('\n')).contains(QStringLiteral("SALARYPAID: relation \"acname\" does not exist")));
  // The closing message comes last even after failures, so it says that the run ended, not that
  // every object was made.
  EXPECT_EQ(t.ui->texts().last(), QStringLiteral("Procedures, Views & Indexes Created"));
  // The objects after the failing one were made.
  EXPECT_EQ(scalar(QStringLiteral("SELECT to_regprocedure('pay_slab_sp(integer,varchar,varchar,numeric,text,integer,integer,varchar)') IS NOT NULL")),
            QStringLiteral("t"));
}

TEST_F(PayrollObjects, SilentRunShowsNothing)
{
  TestContext t;
  t.ctx.CS_BRIMVALETTA = db.connect();
  t.ctx.mCOMPANY_NUMBER = 101;
  // With false even the closing message, which a shown run gives, stays away.
  schema::CREATE_VIEWS_SP(t.ctx, false);
  EXPECT_TRUE(t.ui->prompts.isEmpty());
  EXPECT_TRUE(t.ui->progress_captions.isEmpty());
}

} // namespace

namespace {

// Indexes come with every derived-objects run, so an existing company database gets them too.
TEST_F(DerivedObjects, RunAddsTheOneRegularRowIndexAndReportsDoublesThatBlockIt)
{
  // The index has to go first, or it would refuse the second of the two equal rows.
  conn.exec(QStringLiteral("DROP INDEX employee_salary_regular"));
  conn.exec(QStringLiteral("INSERT INTO employee_salary (company, ecode, mth, salarytype) VALUES"
                           " (1, 'E1', '20240401', 'A'), (1, 'E1', '20240401', 'A')"));
  const QList<schema::DerivedFailure> failures = schema::run_derived_objects(conn, 1);
  // ASSERT stops the test here if the list is empty, since the next line reads its first entry.
  ASSERT_EQ(failures.size(), 1);
  EXPECT_EQ(failures[0].object, QStringLiteral("EMPLOYEE_SALARY_REGULAR"));

  // The two rows are equal in every column, so only ctid, the row's physical place in the table,
  // can pick one of them to delete.
  conn.exec(QStringLiteral("DELETE FROM employee_salary WHERE ctid = (SELECT max(ctid) FROM employee_salary)"));
  run(1);
  EXPECT_THROW(conn.exec(QStringLiteral("INSERT INTO employee_salary (company, ecode, mth, salarytype)"
                                        " VALUES (1, 'E1', '20240401', 'A')")),
               db::Error);
  // Same company, employee and month, but type "S": the index must bind only the regular "A" rows.
  // A refusal would throw and fail the test.
  conn.exec(QStringLiteral("INSERT INTO employee_salary (company, ecode, mth, salarytype) VALUES (1, 'E1', '20240401', 'S')"));
}

} // namespace

namespace {

// Company databases made before employee codes had their key get it from the derived-objects run.
TEST_F(DerivedObjects, RunAddsTheEmployeeCodeKeyAndReportsTwoEmployeesUnderOneCode)
{
  conn.exec(QStringLiteral("DROP INDEX employee_master_code"));
  // Two employees of company 1 share a code, which blocks the key. The same code in company 2 is
  // allowed.
  conn.exec(QStringLiteral("INSERT INTO employee_master (company, ecode, fname) VALUES"
                           " (1, 'QEL1', 'Anil'), (1, 'QEL1', 'Sunil'), (2, 'QEL1', 'Other company')"));
  const QList<schema::DerivedFailure> failures = schema::run_derived_objects(conn, 1);
  ASSERT_EQ(failures.size(), 1);
  EXPECT_EQ(failures[0].object, QStringLiteral("EMPLOYEE_MASTER_CODE"));
  // SQLSTATE 23505 is PostgreSQL's unique violation, so the failure is shown to come from the
  // doubled code.
  EXPECT_EQ(failures[0].sqlstate, QStringLiteral("23505"));

  conn.exec(QStringLiteral("UPDATE employee_master SET ecode = 'QEL2' WHERE fname = 'Sunil'"));
  run(1);
  EXPECT_THROW(conn.exec(QStringLiteral("INSERT INTO employee_master (company, ecode) VALUES (1, 'QEL2')")), db::Error);
  // The key covers company and code together, so "QEL2", just refused in company 1, must be
  // accepted in company 2.
  conn.exec(QStringLiteral("INSERT INTO employee_master (company, ecode) VALUES (2, 'QEL2')"));
}

} // namespace
