// Removal of stale work tables.
#include "schema_fixture.h"

#include "schema/work_tables.h"
#include "support/test_doubles.h"

#include <gtest/gtest.h>

namespace {

class WorkTableRemoval : public ::testing::Test {
protected:
  void SetUp() override
  {
    t.ctx.CS_BRIMVALETTA = db.connect();
    conn().exec_script(QStringLiteral("CREATE TABLE ttsupervisor1 (ecode varchar(10));"
                                      "CREATE TABLE ttsupervisor2 (ecode varchar(10));"
                                      "CREATE TABLE scsplitmain (ecode varchar(10));"
                                      "CREATE TABLE tally (ecode varchar(10));"));
  }
  db::Connection& conn() { return t.ctx.CS_BRIMVALETTA; }
  bool exists(const QString& name)
  {
    return conn().exec(QStringLiteral("SELECT to_regclass($1) IS NOT NULL"), {Value(name)}).text(0, 0) == u"t";
  }

  TestDatabase db;
  TestContext t; // today is 15/03/2024
};

TEST_F(WorkTableRemoval, TableMadeTodaySurvivesAndGoesOnALaterDay)
{
  schema::note_work_table(conn(), QStringLiteral("TTSUPERVISOR1"), QDate(2024, 3, 15));
  EXPECT_TRUE(schema::RemoveTempTables(t.ctx).isEmpty());
  EXPECT_TRUE(exists(QStringLiteral("ttsupervisor1")));

  t.clock->set(QDateTime(QDate(2024, 3, 16), QTime(9, 0)));
  EXPECT_TRUE(schema::RemoveTempTables(t.ctx).isEmpty());
  EXPECT_FALSE(exists(QStringLiteral("ttsupervisor1")));
  EXPECT_FALSE(exists(QStringLiteral("ttsupervisor2")));
  EXPECT_FALSE(exists(QStringLiteral("scsplitmain")));
  // "tally" begins with "t", not "tt".
  EXPECT_TRUE(exists(QStringLiteral("tally")));
}

TEST_F(WorkTableRemoval, OlderTablesGoAndAViewSoNamedNeitherGoesNorStopsTheRest)
{
  conn().exec(QStringLiteral("CREATE VIEW ttaview AS SELECT 1 AS x"));
  schema::note_work_table(conn(), QStringLiteral("ttsupervisor1"), QDate(2024, 3, 1));
  schema::note_work_table(conn(), QStringLiteral("ttsupervisor2"), QDate(2024, 3, 15));
  EXPECT_TRUE(schema::RemoveTempTables(t.ctx).isEmpty());
  EXPECT_FALSE(exists(QStringLiteral("ttsupervisor1")));
  EXPECT_TRUE(exists(QStringLiteral("ttsupervisor2")));
  EXPECT_TRUE(exists(QStringLiteral("ttaview")));
}

TEST_F(WorkTableRemoval, ANewTableOfAnOldNameIsDatedAfresh)
{
  schema::note_work_table(conn(), QStringLiteral("ttsupervisor1"), QDate(2024, 3, 15));
  conn().exec(QStringLiteral("DROP TABLE ttsupervisor1"));
  schema::RemoveTempTables(t.ctx);
  t.clock->set(QDateTime(QDate(2024, 3, 20), QTime(9, 0)));
  conn().exec(QStringLiteral("CREATE TABLE ttsupervisor1 (ecode varchar(10))"));
  schema::RemoveTempTables(t.ctx); // first seen on the 20th
  EXPECT_TRUE(exists(QStringLiteral("ttsupervisor1")));
}

} // namespace
