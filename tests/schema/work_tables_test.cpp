// Removal of stale work tables.
#include "schema_fixture.h"

#include "common/sql_dialect.h"
#include "schema/work_tables.h"
#include "support/test_doubles.h"

#include <gtest/gtest.h>

namespace {

// gtest builds a new fixture object for each test, so the clock, user and stamp set by one test
// are not carried over. The usual run is to record a sign-in, make tables on a chosen day, then
// call remove_on and look at failures and at what still exists.
class WorkTableRemoval : public ::testing::Test {
protected:
  void SetUp() override
  {
    t.ctx.CS_BRIMVALETTA = db.connect();
    t.ctx.APP_NAME = QStringLiteral("PAYROLL");
  }
  // A reference into the context, so the tests query through the very connection that the removal
  // is given.
  db::Connection& conn() { return t.ctx.CS_BRIMVALETTA; }
  // to_regclass gives NULL for an unknown name, hence the IS NOT NULL. It finds views as well as
  // tables, so a true result alone does not prove that a table is there.
  bool exists(const QString& name)
  {
    return conn().exec(QStringLiteral("SELECT to_regclass($1) IS NOT NULL"), {Value(name.toLower())}).text(0, 0) == u"t";
  }
  // A work table made by the work-table routine for `user`, signed in at `stamp`, on `day`.
  QString make_work_table(const QString& user, const QString& stamp, const QDate& day)
  {
    // User, stamp and clock must be in the context before the name is made. They stay set
    // afterwards, so a later call for another user has to replace them all.
    t.ctx.DCMB_USERNAME = user;
    t.ctx.mLITM = stamp;
    t.clock->set(QDateTime(day, QTime(10, 0)));
    QString prefix;
    return NEW_TEMP_TABLE(t.ctx, prefix, QStringLiteral("CREATE TABLE"), QStringLiteral("(ecode varchar(10))"));
  }
  // A maker still signed in gets an empty Value() for lo instead of a sign-off time. The stamp
  // must equal the one later given to make_work_table, or the table has no matching sign-in.
  void sign_in(const QString& user, const QString& stamp, bool signed_off)
  {
    conn().exec(QStringLiteral("INSERT INTO system_log (suser, li, lo, smodule) VALUES ($1, $2, $3, 'MAIN MENU.')"),
                {Value(user), Value(stamp), signed_off ? Value(QStringLiteral("15/03/2024 18:00:00")) : Value()});
  }
  // Each call replaces failures, so a test with two removals sees only the result of the last. The
  // clock goes to 09:00, earlier than the 10:00 at which tables are made: a table made the same
  // day must stay by its day, not by elapsed hours.
  void remove_on(const QDate& day)
  {
    t.clock->set(QDateTime(day, QTime(9, 0)));
    failures = schema::RemoveTempTables(t.ctx);
  }

  TestDatabase db;
  TestContext t;
  QStringList failures;
};

const QDate kMonday(2024, 3, 11);
const QDate kTuesday(2024, 3, 12);

TEST_F(WorkTableRemoval, WhichTablesGo)
{
  struct Case {
    const char* label;
    QDate made;
    bool maker_signed_off;
    bool goes;
  };
  // Both conditions are needed for a table to go. The second and third rows each break just one of
  // them, so either check failing alone shows up under its own label.
  const Case cases[] = {
    {"made before today, maker signed off", kMonday, true, true},
    {"made today, maker signed off", kTuesday, true, false},
    {"made before today, maker still signed in", kMonday, false, false},
  };
  int n = 0;
  QStringList tables;
  for (const Case& c : cases) {
    // The counter rises here and is reused for the stamp, so the first case is CLERK1 with
    // 11/03/2024 09:01:00. Separate users and stamps keep one maker's sign-off from deciding
    // another's table.
    const QString user = QStringLiteral("CLERK%1").arg(++n);
    const QString stamp = QStringLiteral("11/03/2024 09:0%1:00").arg(n);
    sign_in(user, stamp, c.maker_signed_off);
    tables << make_work_table(user, stamp, c.made);
  }
  remove_on(kTuesday);
  EXPECT_TRUE(failures.isEmpty()) << failures.join(u'\n').toStdString();
  for (int i = 0; i < tables.size(); ++i)
    EXPECT_EQ(exists(tables[i]), !cases[i].goes) << cases[i].label;
}

TEST_F(WorkTableRemoval, OnlyTablesTheWorkTableRoutineMadeGo)
{
  // Plain CREATE TABLE statements bypass NEW_TEMP_TABLE. The tables must outlast both removals,
  // the second of them weeks later, so neither their names nor their age may be enough to drop
  // them.
  conn().exec_script(QStringLiteral("CREATE TABLE ttnotnoted (ecode varchar(10));"
                                    "CREATE TABLE scsplitmain (ecode varchar(10));"
                                    "CREATE TABLE tally (ecode varchar(10));"));
  remove_on(kTuesday);
  remove_on(QDate(2024, 4, 30));
  EXPECT_TRUE(exists(QStringLiteral("ttnotnoted")));
  EXPECT_TRUE(exists(QStringLiteral("scsplitmain")));
  EXPECT_TRUE(exists(QStringLiteral("tally")));
}

TEST_F(WorkTableRemoval, AViewOfAWorkTableNameIsNotDropped)
{
  sign_in(QStringLiteral("CLERK"), QStringLiteral("s1"), true);
  t.ctx.DCMB_USERNAME = QStringLiteral("CLERK");
  t.ctx.mLITM = QStringLiteral("s1");
  t.clock->set(QDateTime(kMonday, QTime(10, 0)));
  QString prefix;
  // Without the CREATE TABLE text the call hands out a name but makes no table, which leaves the
  // name free for the view below.
  const QString name = NEW_TEMP_TABLE(t.ctx, prefix);
  conn().exec(QStringLiteral("CREATE VIEW %1 AS SELECT 1 AS x").arg(name));
  remove_on(kTuesday);
  EXPECT_TRUE(failures.isEmpty());
  // relkind tells a view, v, from an ordinary table, r, which exists() cannot do.
  EXPECT_EQ(conn().exec(QStringLiteral("SELECT relkind FROM pg_class WHERE relname = $1"), {Value(name.toLower())}).text(0, 0),
            QStringLiteral("v"));
}

TEST_F(WorkTableRemoval, AFailedDropIsReportedAndTheOthersStillGo)
{
  sign_in(QStringLiteral("CLERK"), QStringLiteral("s1"), true);
  const QString first = make_work_table(QStringLiteral("CLERK"), QStringLiteral("s1"), kMonday);
  const QString second = make_work_table(QStringLiteral("CLERK"), QStringLiteral("s1"), kMonday);
  // The blocked table has to sort first. A removal going by name and stopping at its first error
  // would then leave the second table behind and fail the last check.
  ASSERT_LT(first.toLower(), second.toLower());
  // A view on the first table stops its drop.
  conn().exec(QStringLiteral("CREATE VIEW report_on_work AS SELECT * FROM %1").arg(first));
  remove_on(kTuesday);
  ASSERT_EQ(failures.size(), 1);
  EXPECT_TRUE(failures.first().startsWith(first.toLower())) << failures.first().toStdString();
  EXPECT_TRUE(exists(first));
  EXPECT_FALSE(exists(second));
}

TEST_F(WorkTableRemoval, ANewTableOfAnOldNameIsDatedAfresh)
{
  sign_in(QStringLiteral("CLERK"), QStringLiteral("s1"), true);
  const QString name = make_work_table(QStringLiteral("CLERK"), QStringLiteral("s1"), kMonday);
  conn().exec(QStringLiteral("DROP TABLE %1").arg(name));
  const QString again = make_work_table(QStringLiteral("CLERK"), QStringLiteral("s1"), kTuesday);
  // The test means something only if the dropped name is handed out again. The maker has signed
  // off, so a date left over from Monday would get the new table dropped on Tuesday.
  ASSERT_EQ(again, name);
  remove_on(kTuesday);
  EXPECT_TRUE(exists(name));
}

} // namespace
