// The bottling lock date of the company row.
#include "bottling/bottle_lock.h"

#include "bottling_database.h"

#include <gtest/gtest.h>

namespace bottling {
namespace {

// Checks the lock date at two levels: day_locked compares a day with an optional date, the lock
// day itself included, and CHECK_BOTTLE_LOCK takes that date from the company row. Their answers
// run opposite ways: day_locked is true for a locked day, CHECK_BOTTLE_LOCK is true when entry may
// go on.
TEST(BottleLock, OnTheLockDateLockedTheDayAfterFree)
{
  const QDate lock(2024, 3, 31);
  EXPECT_TRUE(day_locked(QDate(2024, 3, 1), lock));
  EXPECT_TRUE(day_locked(lock, lock));
  EXPECT_FALSE(day_locked(QDate(2024, 4, 1), lock));
  EXPECT_FALSE(day_locked(QDate(1990, 1, 1), std::nullopt));
}

TEST_F(BottlingDatabase, CheckBottleLockReadsTheCompanyRowAndSaysWhy)
{
  TestContext& t = shared();
  db().exec(QStringLiteral("UPDATE brimvaletta SET bolkdt = '2024-03-31' WHERE company = 1"));
  t.ctx.RS_BRIMVALETTA = Recordset::open(db(), QStringLiteral("SELECT * FROM brimvaletta WHERE company = 1"));
  // The context is shared, so earlier prompts would upset the counts below.
  t.ui->prompts.clear();

  EXPECT_TRUE(CHECK_BOTTLE_LOCK(t.ctx, QDate(2024, 4, 1)));
  EXPECT_TRUE(t.ui->prompts.isEmpty());
  EXPECT_FALSE(CHECK_BOTTLE_LOCK(t.ctx, QDate(2024, 3, 31)));
  ASSERT_EQ(t.ui->prompts.size(), 1);
  EXPECT_EQ(t.ui->prompts[0].text, QStringLiteral("Bottling Entry Upto 31/03/2024 Locked."));
  EXPECT_EQ(t.ui->prompts[0].style, 64);

  db().exec(QStringLiteral("UPDATE brimvaletta SET bolkdt = NULL WHERE company = 1"));
  // The recordset is opened again so that the context holds the row with its NULL, which means no
  // lock.
  t.ctx.RS_BRIMVALETTA = Recordset::open(db(), QStringLiteral("SELECT * FROM brimvaletta WHERE company = 1"));
  EXPECT_TRUE(CHECK_BOTTLE_LOCK(t.ctx, QDate(2000, 1, 1)));
}

} // namespace
} // namespace bottling
