#include "ledger/lock_dates.h"

#include <gtest/gtest.h>

namespace {

// Which days the two lock rules close, around a lock date of 31/03/2024: documents and entries are
// closed on the lock date itself, the voucher shift only before it.
struct LockCase {
  const char* name;
  QDate day;
  QDate lock_date;
  bool locked;
  bool before_lock;
};

void PrintTo(const LockCase& c, std::ostream* os) { *os << c.name; }

class LockRules : public ::testing::TestWithParam<LockCase> {};

TEST_P(LockRules, TheLockDateItselfIsLockedButNotBeforeTheLock)
{
  const LockCase& c = GetParam();
  EXPECT_EQ(day_locked(c.day, c.lock_date), c.locked);
  EXPECT_EQ(day_locked(c.day, c.lock_date.isValid() ? std::optional<QDate>(c.lock_date) : std::nullopt), c.locked);
  EXPECT_EQ(day_before_lock(c.day, c.lock_date), c.before_lock);
}

INSTANTIATE_TEST_SUITE_P(
  Cases, LockRules,
  ::testing::Values(LockCase{"DayBefore", QDate(2024, 3, 30), QDate(2024, 3, 31), true, true},
                    LockCase{"LockDateItself", QDate(2024, 3, 31), QDate(2024, 3, 31), true, false},
                    LockCase{"DayAfter", QDate(2024, 4, 1), QDate(2024, 3, 31), false, false},
                    LockCase{"NoLockDate", QDate(1990, 1, 1), QDate(), false, false}),
  [](const ::testing::TestParamInfo<LockCase>& info) { return std::string(info.param.name); });

} // namespace
