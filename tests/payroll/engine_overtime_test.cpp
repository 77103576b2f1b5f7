/*
 * Checks the pure calculation of overtime from a list of dated in and out times, without a
 * database. Each case passes days, a period, a monthly basic of 30000, a rate, a kind of day and
 * the working-day terms, and compares the hours and amount returned. April has 30 days, so the
 * basic gives 1000 a day, and the expected amount is rate x 1000 / normal hours x overtime hours.
 */
#include "payroll/engine_overtime.h"

#include <gtest/gtest.h>

namespace {

// April 2024: the 1st is a Monday, the 7th a Sunday (the weekly day off here).
const QDate kMonday(2024, 4, 1);
const QDate kSunday(2024, 4, 7);
const QDate kFirst(2024, 4, 1);
const QDate kLast(2024, 4, 30);

TEST(Overtime, HoursAndAmountByKindOfDay)
{
  // The 0 stands for Sunday as the day off, the 8.0 for the normal hours. From 09:00 to 19:30 is
  // 10.5 hours, so 2.5 are over: 2 x 1000 / 8 x 2.5 = 625.
  const WorkingDayTerms terms{0, 8.0};
  struct Case {
    const char* label;
    TimedDay day;
    double rate;
    const char* kind;
    double hours;
    double amount;
  } cases[] = {
    {"night shift on a working day is the normal day", {kMonday, "22:00", "06:00"}, 2, "W", 0, 0},
    {"night shift on the day off is all overtime", {kSunday, "22:00", "06:00"}, 2, "O", 8, 2 * 1000.0 / 8 * 8},
    {"ten and a half hours", {kMonday, "09:00", "19:30"}, 2, "W", 2.5, 625},
    {"day off not counted as a working day", {kSunday, "09:00", "19:30"}, 2, "W", 0, 0},
    {"working day not counted as a day off", {kMonday, "09:00", "19:30"}, 2, "O", 0, 0},
    {"all days", {kSunday, "09:00", "19:30"}, 2, "A", 2.5, 625},
    {"no in time", {kMonday, "__:__", "19:30"}, 2, "W", 0, 0},
    {"rate 0 keeps the hours", {kMonday, "09:00", "19:30"}, 0, "W", 2.5, 0},
    {"equal times are a whole day", {kSunday, "08:00", "08:00"}, 1, "O", 24, 1000.0 / 8 * 24},
  };
  for (const Case& c : cases) {
    const OvertimeResult r =
      overtime_of_days({c.day}, kFirst, kLast, 30000, c.rate, QString::fromLatin1(c.kind), terms);
    EXPECT_DOUBLE_EQ(r.hours, c.hours) << c.label;
    EXPECT_DOUBLE_EQ(r.amount, c.amount) << c.label;
  }
}

TEST(Overtime, WithoutNormalHoursWorkingDaysGiveNothingAndADayIsEightHours)
{
  // Normal hours of 0 or less are no setting either.
  for (const std::optional<double> hours : {std::optional<double>(), std::optional<double>(0), std::optional<double>(-1)}) {
    const WorkingDayTerms terms{0, hours};
    const OvertimeResult working = overtime_of_days({{kMonday, "09:00", "19:30"}}, kFirst, kLast, 30000, 2, "W", terms);
    EXPECT_DOUBLE_EQ(working.hours, 0);
    EXPECT_DOUBLE_EQ(working.amount, 0);
    const OvertimeResult off = overtime_of_days({{kSunday, "09:00", "13:00"}}, kFirst, kLast, 30000, 2, "O", terms);
    EXPECT_DOUBLE_EQ(off.hours, 4);
    EXPECT_DOUBLE_EQ(off.amount, 2 * 1000.0 / 8 * 4);
  }
}

// 31 March falls one day before the period. Each day runs two hours over the normal eight, so
// counting both would give 4 instead of 2.
TEST(Overtime, DaysOutsideThePeriodAreLeftOut)
{
  const WorkingDayTerms terms{0, 8.0};
  const OvertimeResult r = overtime_of_days({{QDate(2024, 3, 31), "09:00", "19:00"}, {kMonday, "09:00", "19:00"}},
                                            kFirst, kLast, 30000, 1, "A", terms);
  EXPECT_DOUBLE_EQ(r.hours, 2);
}

} // namespace
