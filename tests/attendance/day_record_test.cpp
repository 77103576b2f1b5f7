/*
 * Checks the rules for a single attendance day and then how it is stored. The rule tests need no
 * database: they cover the fixed form of times, the day part that follows from the times, and the
 * week-off digits. The store test opens its own ConnectedContext, saves and loads a day, and adds
 * bare rows by SQL to see how missing values are read and how halves add up.
 */
#include "attendance/day_record.h"

#include "support/connected_context.h"

#include <gtest/gtest.h>

namespace {

// An empty text and __:__ both mean no time and are stored as __:__, while text that cannot be
// read gives no value. Four digits without a colon are split in the middle.
TEST(DayRecordRules, TimesTakeTheFixedForm)
{
  struct Case {
    const char* typed;
    std::optional<QString> stored;
  } cases[] = {
    {"9:5", QStringLiteral("09:05")},
    {"09:05", QStringLiteral("09:05")},
    {"0905", QStringLiteral("09:05")},
    {"23:59", QStringLiteral("23:59")},
    {"24:00", std::nullopt},
    {"12:60", std::nullopt},
    {"", QStringLiteral("__:__")},
    {"__:__", QStringLiteral("__:__")},
    {"noon", std::nullopt},
    {"7_:05", QStringLiteral("07:05")},
    {"9_:5_", QStringLiteral("09:05")},
    {"-1:00", std::nullopt},
    // A place of the time field left unfilled counts for nothing, in the hours as in the minutes.
    {"9_:__", QStringLiteral("09:00")},
    {"09:__", QStringLiteral("09:00")},
    {"__:30", QStringLiteral("00:30")},
    {"_9:3_", QStringLiteral("09:03")},
    {"23:__", QStringLiteral("23:00")},
    {"__:59", QStringLiteral("00:59")},
    {"24:__", std::nullopt},
    {"__:60", std::nullopt},
    {"99:99", std::nullopt},
    {":", std::nullopt},
  };
  // Unfilled places are dropped before the number is read, not taken as zeros: "_9:3_" is 9 and 3,
  // so 09:03 and not 09:30. The range is checked even when one side is blank, so "24:__" is
  // refused while "23:__" becomes 23:00.
  for (const Case& k : cases)
    EXPECT_EQ(normal_time(QString::fromLatin1(k.typed)), k.stored) << k.typed;
  EXPECT_EQ(time_text(9, 5), QStringLiteral("09:05"));
}

// One time alone means half a day: in without out is the first half, out without in the second.
// Both or neither give a whole day, and an empty text counts the same as __:__.
TEST(DayRecordRules, BookedTimesGiveTheDayPartAndHalvesCountHalf)
{
  struct Case {
    const char* in;
    const char* out;
    DayPart part;
  } cases[] = {
    {"09:00", "18:00", DayPart::Whole},  {"09:00", "__:__", DayPart::FirstHalf}, {"09:00", "", DayPart::FirstHalf},
    {"__:__", "18:00", DayPart::SecondHalf}, {"", "", DayPart::Whole},
  };
  for (const Case& k : cases)
    EXPECT_EQ(part_for_times(QString::fromLatin1(k.in), QString::fromLatin1(k.out)), k.part) << k.in << k.out;
  EXPECT_DOUBLE_EQ(day_weight(DayPart::Whole), 1);
  EXPECT_DOUBLE_EQ(day_weight(DayPart::FirstHalf), 0.5);
  EXPECT_DOUBLE_EQ(day_weight(DayPart::SecondHalf), 0.5);
}

TEST(DayRecordRules, WeeklyOffDaysFollowTheDigitsFromSunday)
{
  // The digits run from 0 for Sunday, unlike QDate::dayOfWeek(), which gives 7 for Sunday. The day
  // before is Saturday, 6, and the day after is Monday, 1.
  const QDate sunday(2024, 3, 17);
  EXPECT_TRUE(is_weekly_off(sunday, QStringLiteral("0+6")));
  EXPECT_TRUE(is_weekly_off(sunday.addDays(-1), QStringLiteral("0+6")));
  EXPECT_FALSE(is_weekly_off(sunday.addDays(1), QStringLiteral("0+6")));
  EXPECT_TRUE(is_weekly_off(sunday.addDays(1), QStringLiteral("1")));
  EXPECT_FALSE(is_weekly_off(sunday, QString()));
}

TEST(DayRecordStore, OneRowPerDayAndHalvesCountedHalf)
{
  ConnectedContext c;
  db::Connection& conn = c.ctx.CS_BRIMVALETTA;
  // Code and leave type are in small letters here; the row is found under E1 below and comes back
  // with CL.
  DayRecord day{1, QStringLiteral("e1"), QDate(2024, 3, 4), QStringLiteral("cl"), DayPart::SecondHalf};
  save_day(conn, day, audit_stamp(c.ctx));
  day.intime = QStringLiteral("9:5");
  // The second save of the same day has to change the existing row, which the count of 1 confirms,
  // and it brings 9:5 into the form 09:05.
  save_day(conn, day, audit_stamp(c.ctx));
  EXPECT_EQ(conn.exec(QStringLiteral("SELECT count(*) FROM employee_leave")).value(0, 0).toInt(), 1);
  const std::optional<DayRecord> back = load_day(conn, 1, QStringLiteral("E1"), QDate(2024, 3, 4));
  ASSERT_TRUE(back);
  EXPECT_EQ(back->lcode, QStringLiteral("CL"));
  EXPECT_EQ(back->half, DayPart::SecondHalf);
  EXPECT_EQ(back->intime, QStringLiteral("09:05"));
  EXPECT_EQ(back->outtime, QStringLiteral("__:__"));

  // Rows written elsewhere may leave HALF and the times missing.
  conn.exec(QStringLiteral("INSERT INTO employee_leave (company, ecode, mth, lcode) VALUES "
                           "(1, 'E1', '20240305', 'CL'), (1, 'E1', '20240306', 'WDO'), (1, 'E1', '20240401', 'CL')"));
  const std::optional<DayRecord> bare = load_day(conn, 1, QStringLiteral("E1"), QDate(2024, 3, 5));
  ASSERT_TRUE(bare);
  EXPECT_EQ(bare->half, DayPart::Whole);
  EXPECT_EQ(bare->intime, QStringLiteral("__:__"));
  const QMap<QString, double> days = days_by_code(conn, 1, QStringLiteral("E1"), QDate(2024, 3, 1), QDate(2024, 3, 31));
  // The second half on the 4th counts 0.5 and the 5th, with no half stored, counts 1. The CL of 1
  // April is outside the range and adds nothing.
  EXPECT_DOUBLE_EQ(days.value(QStringLiteral("CL")), 1.5);
  EXPECT_DOUBLE_EQ(days.value(QStringLiteral("WDO")), 1);

  // An impossible time raises an exception in save_day instead of being stored as no time.
  day.outtime = QStringLiteral("25:00");
  EXPECT_THROW(save_day(conn, day, audit_stamp(c.ctx)), std::invalid_argument);
}

} // namespace
