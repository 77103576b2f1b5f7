// The recordset benchmark's check of the table UpdateBatch writes back, shown refusing tables that
// a wrong write could leave: the benchmark's own table, written as UpdateBatch must write it, then
// altered in a transaction of each case's own.
#include "recordset/bench_rows.h"

#include "support/connected_context.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

class RowsCheck : public ::testing::Test {
protected:
  static void SetUpTestSuite()
  {
    c = std::make_unique<ConnectedContext>();
    bench::create_bench_rows(conn());
    // What UpdateBatch writes: every tenth row's BASIC.
    conn().exec(QStringLiteral("UPDATE bench_rows SET basic = 30000 + rowpos / 10 WHERE rowpos % 10 = 0"));
  }
  static void TearDownTestSuite() { c.reset(); }

  static db::Connection& conn() { return c->ctx.CS_BRIMVALETTA; }
  static inline std::unique_ptr<ConnectedContext> c;
};

TEST_F(RowsCheck, TheTableAsWrittenPasses)
{
  EXPECT_EQ(bench::rows_not_as_written(conn()), QStringList());
}

// A wrong write's table, in SQL, and the rows it touches.
struct WrongRows {
  const char* what;
  const char* sql;
  long long rows;
};

const WrongRows kWrongRows[] = {
  {"the code, name and date of every edited row wiped",
   "UPDATE bench_rows SET ecode = '', ename = '', edoj = NULL WHERE rowpos % 10 = 0", 10000},
  {"every other row's BASIC set to 0", "UPDATE bench_rows SET basic = 0 WHERE rowpos % 10 <> 0", 90000},
  {"the unedited rows deleted", "DELETE FROM bench_rows WHERE rowpos % 10 <> 0", 90000},
  {"every date moved a day", "UPDATE bench_rows SET edoj = edoj + 1", 100000},
};

TEST_F(RowsCheck, WrongTablesAreRefused)
{
  for (const WrongRows& w : kWrongRows) {
    db::Transaction tx(conn());
    ASSERT_EQ(conn().exec(QString::fromUtf8(w.sql)).affected_rows(), w.rows) << w.what;
    EXPECT_NE(bench::rows_not_as_written(conn()), QStringList()) << w.what << " passed";
  }
}

} // namespace
