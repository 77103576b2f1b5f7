/*
 * Checks the helpers that write dates, quoted text, function calls and whole statements for the
 * dialect named by DB_TYPE, and those that name, create and drop work tables. The text tests
 * compare exact strings from a context without opening a connection. WorkTables connects the
 * context to a test database, because a new table's name depends on which tables exist already;
 * SalaryExpression adds salary rows to that. Sign-in time, user name, application name and company
 * number are all read from the context, so a test sets them before its call.
 */
#include "common/sql_dialect.h"

#include "locale_machine.h"
#include "support/test_database.h"
#include "support/test_doubles.h"

#include <gtest/gtest.h>

#include <limits>

#include <memory>
#include <stdexcept>

namespace {

// Day and month differ and are both below 13, so "5/3/2024" read month first would give 3 May and
// fail the test.
const QDate kMarch5(2024, 3, 5);

} // namespace

TEST(SqlDate, FormsOfOneDayByModeAndFlags)
{
  // Quoted dates put the year first without separators, except for Access, which takes the month's
  // name between # signs. The clock has twelve hours: 17:07:09 becomes 05:07:09 PM and 00:05
  // becomes 12:05 AM. The day number counts from 30 December 1899, so 45356 is 5 March 2024.
  struct Case {
    const char* label;
    const char* db_type;
    Value value;
    bool with_time;
    bool quoted;
    const char* expected;
  } cases[] = {
    {"unquoted", "SQL15", Value(kMarch5), false, false, "05-Mar-2024"},
    {"quoted", "SQL15", Value(kMarch5), false, true, "'20240305'"},
    {"quoted oracle", "ORACLE", Value(kMarch5), false, true, "'20240305'"},
    {"quoted access", "ACCESS", Value(kMarch5), false, true, "#05-Mar-2024#"},
    {"unquoted access", "ACCESS", Value(kMarch5), false, false, "05-Mar-2024"},
    {"unquoted with time", "SQL15", Value(QDateTime(QDate(2024, 1, 31), QTime(17, 7, 9))), true, false,
     "31-Jan-2024 05:07:09 pm"},
    {"quoted with time", "SQL15", Value(QDateTime(QDate(2024, 1, 31), QTime(17, 7, 9))), true, true,
     "'20240131 05:07:09 PM'"},
    {"midnight is twelve", "SQL15", Value(QDateTime(QDate(2024, 1, 31), QTime(0, 5, 0))), true, true,
     "'20240131 12:05:00 AM'"},
    {"day-first text", "SQL15", Value("5/3/2024"), false, true, "'20240305'"},
    {"day number", "SQL15", Value(45356), false, true, "'20240305'"},
  };
  for (const Case& c : cases) {
    TestContext t;
    t.ctx.DB_TYPE = QString::fromLatin1(c.db_type);
    EXPECT_EQ(SQL_DATE(t.ctx, c.value, c.with_time, c.quoted), QString::fromUtf8(c.expected)) << c.label;
  }
}

TEST(SqlDate, NoDateGivesTheNotPaidDayAndAnythingElseIsRefused)
{
  TestContext t;
  // Null, empty and blank values all count as no date and give 1 January 1900, so the caller gets
  // a valid literal and no exception.
  for (const Value& none : {Value(), Value::empty(), Value(""), Value("   ")})
    EXPECT_EQ(SQL_DATE(t.ctx, none, false, true), QStringLiteral("'19000101'")) << none.toString().toStdString();
  EXPECT_EQ(SQL_DATE(t.ctx, Value(), false, false), QStringLiteral("01-Jan-1900"));
  // Text that is present but is no real day throws; it does not fall back to 1900.
  EXPECT_THROW(SQL_DATE(t.ctx, Value("31/02/2024"), false, true), std::invalid_argument);
  EXPECT_THROW(SQL_DATE(t.ctx, Value("abc"), false, true), std::invalid_argument);
  // A day number outside the calendar is refused, not written as an empty date.
  for (const double day : {1e20, -1e20, std::numeric_limits<double>::quiet_NaN()})
    EXPECT_THROW(SQL_DATE(t.ctx, Value(day), false, true), std::overflow_error) << day;
}

TEST(SqlDate, PortugueseCompaniesGetEnglishMonthAbbreviations)
{
  // The cases take both ends of the range, 8001 and 8009, one company inside it and 8010 just past
  // it. Outside the range the month follows the machine's locale, hence "fev".
  struct Case { int company; const char* expected; } cases[] = {
    {8005, "10-Feb-2024"}, {8001, "10-Feb-2024"}, {8009, "10-Feb-2024"}, {8010, "10-fev-2024"}, {100, "10-fev-2024"},
  };
  for (const Case& c : cases) {
    TestContext t;
    // The context owns its machine; this one reports a Portuguese locale whatever the computer
    // running the test uses.
    t.ctx.machine = std::make_unique<LocaleMachine>(QStringLiteral("pt_PT"));
    t.ctx.mCOMPANY_NUMBER = c.company;
    EXPECT_EQ(SQL_DATE(t.ctx, Value(QDate(2024, 2, 10)), false, false), QString::fromUtf8(c.expected)) << c.company;
  }
}

TEST(ConvertSql, RewritesForOracleOnly)
{
  TestContext t;
  const QString statement = QStringLiteral("SELECT TOP 1 ISNULL(A,0) + B FROM [T]");
  // Any text after "SQL" is a server version here; the statement must come back unchanged.
  t.ctx.DB_TYPE = QStringLiteral("SQL15.4");
  EXPECT_EQ(CONVERT_SQL(t.ctx, statement), statement);

  t.ctx.DB_TYPE = QStringLiteral("ORACLE");
  // A closing semicolon is added only where there is none. SUBSTRING and INSTRING, the names
  // CONVERT_FUNCTIONS writes for Oracle, become SUBSTR and INSTR here, so a call built there is
  // finished by this pass.
  struct Case { const char* in; const char* out; } cases[] = {
    {"SELECT TOP 1 ISNULL(A,0) + B FROM [T]", "SELECT  NVL(A,0)||B FROM \"T\";"},
    {"SELECT X FROM T;", "SELECT X FROM T;"},
    {"SELECT TOP 100 PERCENT X FROM T", "SELECT  X FROM T;"},
    {"SELECT TOP 100 X FROM T", "SELECT  X FROM T;"},
    {"SELECT STR(A),LEN(B),UCASE(C),SUBSTRING(D,1,2),INSTRING(E,'-') FROM T",
     "SELECT TO_CHAR(A),LENGTH(B),UPPER(C),SUBSTR(D,1,2),INSTR(E,'-') FROM T;"},
    {"SELECT 'a + b' FROM T", "SELECT 'a||b' FROM T;"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CONVERT_SQL(t.ctx, QString::fromLatin1(c.in)), QString::fromLatin1(c.out)) << c.in;
}

TEST(ConvertFunctions, CallsInEitherDialect)
{
  // Oracle's search takes the text first, so the two arguments of CHARINDEX change places. RIGHT
  // becomes a start counted from the end: 3 gives (3)*-1. An empty first argument keeps its place,
  // as in F(,B,C), while a later empty one is left out with its comma. For Oracle, a name that is
  // not known exactly as written, capitals included, gives an empty text.
  struct Case {
    const char* db_type;
    const char* name;
    const char* a1;
    const char* a2;
    const char* a3;
    const char* expected;
  } cases[] = {
    {"SQL15", "CHARINDEX", "'-'", "CODE", "", "CHARINDEX('-',CODE)"},
    {"ORACLE", "CHARINDEX", "'-'", "CODE", "", "INSTRING(CODE,'-')"},
    {"SQL15", "LEFT", "CODE", "3", "", "LEFT(CODE,3)"},
    {"SQL15", "F", "", "B", "C", "F(,B,C)"},
    {"SQL15", "F", "A", "", "C", "F(A,C)"},
    {"ORACLE", "LEFT", "CODE", "3", "", "SUBSTRING(CODE,1,3)"},
    {"ORACLE", "RIGHT", "CODE", "3", "", "SUBSTRING(CODE,(3)*-1)"},
    {"ORACLE", "DAY", "D", "", "", "TO_CHAR(D,'DD')"},
    {"ORACLE", "MONTH", "D", "", "", "TO_CHAR(D,'MM')"},
    {"ORACLE", "YEAR", "D", "", "", "TO_CHAR(D,'YYYY')"},
    {"ORACLE", "STR", "N", "", "", "TO_CHAR(N)"},
    {"ORACLE", "UCASE", "N", "", "", "UPPER(N)"},
    {"ORACLE", "MAX", "N", "", "", ""},
    {"ORACLE", "left", "N", "1", "", ""},
  };
  for (const Case& c : cases) {
    TestContext t;
    t.ctx.DB_TYPE = QString::fromLatin1(c.db_type);
    EXPECT_EQ(CONVERT_FUNCTIONS(t.ctx, QString::fromLatin1(c.name), QString::fromLatin1(c.a1),
                                QString::fromLatin1(c.a2), QString::fromLatin1(c.a3)),
              QString::fromLatin1(c.expected))
      << c.db_type << " " << c.name;
  }
}

TEST(SqlQuote, DoublesApostrophesAndTriplesDoubleQuotes)
{
  // Text is trimmed only when something in it is replaced: "  plain  " keeps its blanks, and so
  // does " O'Neil " when its apostrophe is kept. With keep_apostrophes set, double quotes are
  // tripled even though double_quotes is false.
  struct Case {
    const char* in;
    bool double_quotes;
    bool keep_apostrophes;
    const char* out;
  } cases[] = {
    {" O'Neil ", false, false, "O''Neil"},
    {"  plain  ", false, false, "  plain  "},
    {"it's 'x'", false, false, "it''s ''x''"},
    {" say \"hi\" ", true, false, "say \"\"\"hi\"\"\""},
    {" O'Neil ", true, false, "O''Neil"},
    {" O'Neil ", false, true, " O'Neil "},
    {" O'Neil \"x\" ", false, true, "O'Neil \"\"\"x\"\"\""},
    {"  plain  ", true, false, "  plain  "},
  };
  for (const Case& c : cases)
    EXPECT_EQ(SQL_QUOTE(QString::fromLatin1(c.in), c.double_quotes, c.keep_apostrophes), QString::fromLatin1(c.out))
      << c.in;
}

TEST(CheckNoQuotes, WarnsOnlyAboutQuotes)
{
  TestContext t;
  EXPECT_FALSE(CHECK_NO_QUOTES(t.ctx, QStringLiteral("plain text")));
  EXPECT_TRUE(t.ui->prompts.isEmpty());
  // True means a quote was found and the user was told, so callers stop on true.
  EXPECT_TRUE(CHECK_NO_QUOTES(t.ctx, QStringLiteral("say \"x\"")));
  EXPECT_TRUE(CHECK_NO_QUOTES(t.ctx, QStringLiteral("O'Neil")));
  // An assertion that ends the test, since the next lines index into the list.
  ASSERT_EQ(t.ui->prompts.size(), 2);
  EXPECT_EQ(t.ui->prompts[0].text, QStringLiteral("Please do not use Single (') or Double (\") Quotes in text"));
  EXPECT_EQ(t.ui->prompts[0].style, msgbox::OkOnly);
}

// A signed-in context on a test database, for helpers that ask the server which tables exist.
class WorkTables : public ::testing::Test {
protected:
  void SetUp() override
  {
    t.ctx.CS_BRIMVALETTA = db.connect();
    t.ctx.APP_NAME = QStringLiteral("PAYROLL");
    t.ctx.DCMB_USERNAME = QStringLiteral("SUPERVISOR");
    // The digits of this sign-in time, 15032024103000, become part of each table name expected
    // below.
    t.ctx.mLITM = QStringLiteral("15/03/2024 10:30:00");
  }
  bool table_exists(const QString& name)
  {
    // to_regclass gives null for an unknown name instead of failing. It folds unquoted capitals as
    // CREATE TABLE does, so the name can be passed as it was returned. It finds views too.
    return t.ctx.CS_BRIMVALETTA.exec(QStringLiteral("SELECT to_regclass($1) IS NOT NULL"), {Value(name)}).text(0, 0)
           == u"t";
  }

  // Declared before the context, so the context and its connection are destroyed first.
  TestDatabase db;
  TestContext t;
};

TEST_F(WorkTables, EachFurtherTableOfASignInGetsOneMoreOne)
{
  QString prefix = QStringLiteral("ARR");
  const QString head = QStringLiteral("CREATE TABLE");
  const QString tail = QStringLiteral("(ECODE varchar(10))");
  // The name is TT, the prefix, the sign-in digits and a 1. Creating the table takes that name, so
  // the second call must add another 1.
  const QString first = NEW_TEMP_TABLE(t.ctx, prefix, head, tail);
  const QString second = NEW_TEMP_TABLE(t.ctx, prefix, head, tail);
  EXPECT_EQ(first, QStringLiteral("TTARR150320241030001"));
  EXPECT_EQ(second, first + u'1');
  EXPECT_TRUE(table_exists(first));
  EXPECT_TRUE(table_exists(second));
  // Without a statement the name is only named, so the next call gives it again.
  EXPECT_EQ(NEW_TEMP_TABLE(t.ctx, prefix), second + u'1');
  EXPECT_EQ(NEW_TEMP_TABLE(t.ctx, prefix), second + u'1');
}

TEST_F(WorkTables, EmptyPrefixBecomesTheCleanedUserName)
{
  t.ctx.DCMB_USERNAME = QStringLiteral("A. B&C'D, E-F");
  // The prefix is passed by reference: the cleaned user name is written back into it, so the
  // caller can reuse it.
  QString prefix;
  const QString name = NEW_TEMP_TABLE(t.ctx, prefix);
  EXPECT_EQ(prefix, QStringLiteral("ABCDEF"));
  EXPECT_EQ(name, QStringLiteral("TTABCDEF150320241030001"));
}

TEST_F(WorkTables, WithoutAnApplicationNameNoQueryIsMade)
{
  t.ctx.APP_NAME.clear();
  // With the connection closed a query could not succeed, so getting the name shows none was
  // needed.
  t.ctx.CS_BRIMVALETTA.close();
  QString prefix = QStringLiteral("X");
  EXPECT_EQ(NEW_TEMP_TABLE(t.ctx, prefix), QStringLiteral("TTX00001"));
}

TEST_F(WorkTables, NamesStayUniqueWithinSixtyThreeBytes)
{
  // PostgreSQL cuts names after 63 bytes, which could make two of them equal. With a prefix of 45
  // the root has 2 + 45 + 14 = 61, so "1" and "11" still fit but "111" would not, and numbering
  // goes on with "_2". With 60 the root alone is too long; there only length, uniqueness and
  // existence are checked.
  for (int prefix_length : {45, 60}) {
    QString prefix(prefix_length, u'P');
    QStringList names;
    for (int i = 0; i < 5; ++i) {
      const QString name = NEW_TEMP_TABLE(t.ctx, prefix, QStringLiteral("CREATE TABLE"), QStringLiteral("(X integer)"));
      EXPECT_LE(name.toUtf8().size(), 63) << name.toStdString();
      EXPECT_FALSE(names.contains(name)) << name.toStdString();
      EXPECT_TRUE(table_exists(name)) << name.toStdString();
      names << name;
    }
    if (prefix_length == 45) {
      const QString root = QStringLiteral("TT") + prefix + QStringLiteral("15032024103000");
      EXPECT_EQ(names, QStringList({root + u'1', root + QStringLiteral("11"), root + QStringLiteral("_2"),
                                    root + QStringLiteral("_3"), root + QStringLiteral("_4")}));
    }
  }
}

TEST_F(WorkTables, FailingStatementIsReportedAndTheNameStillGiven)
{
  QString prefix = QStringLiteral("BAD");
  // The returned name is no proof that the table exists; the failure shows only in the prompt.
  EXPECT_EQ(NEW_TEMP_TABLE(t.ctx, prefix, QStringLiteral("CREATE TABLE"), QStringLiteral("(X no_such_type)")),
            QStringLiteral("TTBAD150320241030001"));
  EXPECT_FALSE(t.ui->prompts.isEmpty());
  EXPECT_FALSE(table_exists(QStringLiteral("TTBAD150320241030001")));
}

TEST_F(WorkTables, PrefixThatCannotBeANameIsRefused)
{
  // A table name cannot be bound as a parameter, so the prefix becomes part of the statement's
  // text and must be refused before it runs.
  QString prefix = QStringLiteral("X; DROP TABLE system_log");
  EXPECT_THROW(NEW_TEMP_TABLE(t.ctx, prefix), std::invalid_argument);
}

TEST_F(WorkTables, DropTableIfExistsDropsOnlyTables)
{
  t.ctx.CS_BRIMVALETTA.exec(QStringLiteral("CREATE TABLE TTONE (X integer)"));
  t.ctx.CS_BRIMVALETTA.exec(QStringLiteral("CREATE VIEW TTVIEW AS SELECT 1 AS X"));
  DROP_TABLE_IF_EXISTS(t.ctx, QStringLiteral("TTONE"));
  // A view, a missing table and an empty name are passed over without an error.
  DROP_TABLE_IF_EXISTS(t.ctx, QStringLiteral("TTVIEW"));
  DROP_TABLE_IF_EXISTS(t.ctx, QStringLiteral("TTMISSING"));
  DROP_TABLE_IF_EXISTS(t.ctx, QString());
  EXPECT_FALSE(table_exists(QStringLiteral("TTONE")));
  EXPECT_TRUE(table_exists(QStringLiteral("TTVIEW")));
  EXPECT_THROW(DROP_TABLE_IF_EXISTS(t.ctx, QStringLiteral("x; DROP TABLE system_log")), std::invalid_argument);
}

TEST_F(WorkTables, QuotedTimeLiteralReadsOnTheServer)
{
  // The server must read the twelve-hour literal back as 17:07:09, which comparing text alone
  // cannot show.
  const QString literal = SQL_DATE(t.ctx, Value(QDateTime(QDate(2024, 1, 31), QTime(17, 7, 9))), true, true);
  EXPECT_EQ(t.ctx.CS_BRIMVALETTA.exec(QStringLiteral("SELECT to_char(") + literal
                                      + QStringLiteral("::timestamp, 'YYYY-MM-DD HH24:MI:SS')"))
              .text(0, 0),
            QStringLiteral("2024-01-31 17:07:09"));
}

class SalaryExpression : public WorkTables {
protected:
  void SetUp() override
  {
    // Must come first: it opens the connection the statements below use.
    WorkTables::SetUp();
    t.ctx.mCOMPANY_NUMBER = 7;
    t.ctx.CS_BRIMVALETTA.exec(QStringLiteral(
      "CREATE TABLE IF NOT EXISTS pay_salary_structure (company integer, code integer, tp varchar(1), "
      "description varchar(50))"));
    // Rows are out of order on purpose, with ESI (4) before PF (3). Type C and company 8 are there
    // to be left out.
    t.ctx.CS_BRIMVALETTA.exec(QStringLiteral(
      "INSERT INTO pay_salary_structure (company,code,tp,description) VALUES (7,4,'D','ESI'),(7,2,'B','HRA'),(7,3,'D','PF'),(7,5,'A','BASIC'),"
      "(7,6,'C','PERK'),(8,1,'A','OTHER')"));
  }
};

TEST_F(SalaryExpression, EarningsLessDeductionsInTypeAndCodeOrder)
{
  // Empty types are replaced by the default list, which is written back to the caller.
  QString types;
  EXPECT_EQ(SALARY_EXPRESSION(t.ctx, types), QStringLiteral("ISNULL(BASIC,0)+ISNULL(HRA,0)-ISNULL(PF,0)-ISNULL(ESI,0)"));
  EXPECT_EQ(types, QStringLiteral("('A','B','D')"));

  // A leading minus stays while a leading plus is dropped. Type C adds nothing even when asked
  // for, and a type without rows gives an empty text.
  struct Case { const char* types; const char* expected; } cases[] = {
    {"('D')", "-ISNULL(PF,0)-ISNULL(ESI,0)"},
    {"('A','C')", "ISNULL(BASIC,0)"},
    {"('X')", ""},
  };
  for (const Case& c : cases) {
    QString given = QString::fromLatin1(c.types);
    EXPECT_EQ(SALARY_EXPRESSION(t.ctx, given), QString::fromLatin1(c.expected)) << c.types;
  }
}

TEST_F(SalaryExpression, RefusesTypesThatAreNotALetterList)
{
  // The list goes into the query as text, so anything but quoted letters in brackets throws.
  QString types = QStringLiteral("('A') OR 1=1");
  EXPECT_THROW(SALARY_EXPRESSION(t.ctx, types), std::invalid_argument);
}
