/*
 * Pins down how a Value converts between text, numbers and dates, and where it refuses to. Text is
 * read leniently, with 0 when no number is found, while numbers outside the range of the target
 * type throw instead of wrapping round.
 */
#include "db/value.h"

#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>

TEST(Value, NullEmptyAndEmptyTextStayDistinct)
{
  EXPECT_TRUE(Value().isNull());
  EXPECT_TRUE(Value::empty().isEmpty());
  EXPECT_NE(Value(), Value(QString()));
  EXPECT_NE(Value::empty(), Value(QString()));
  // QString compares a null and an empty string as equal, so this shows only that a null Value
  // gives no characters.
  EXPECT_EQ(Value().toString(), QString());
}

TEST(Value, TextReadsItsLeadingNumber)
{
  // Blanks are skipped even between digits, so "1 000" is 1000, and reading stops at the first
  // character that cannot continue the number: "1.5E2x" gives 150.
  struct Case { const char* text; double expected; } cases[] = {
    {"12.5abc", 12.5}, {"abc", 0}, {"  -3", -3}, {"1 000", 1000}, {"1.5E2x", 150}, {"", 0}, {"7.", 7},
  };
  for (const auto& c : cases)
    EXPECT_DOUBLE_EQ(Value(c.text).toDouble(), c.expected) << c.text;
}

TEST(Value, NumbersPrintWithFifteenSignificantDigits)
{
  // As a double, 0.1 + 0.2 is 0.30000000000000004; fifteen digits round it to 0.3. 1e16 needs
  // seventeen digits, so it turns to an exponent.
  struct Case { double value; const char* expected; } cases[] = {
    {2.5, "2.5"}, {1234567, "1234567"}, {0.1 + 0.2, "0.3"}, {1e16, "1E+16"}, {-0.000015, "-1.5E-05"}, {0, "0"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Value(c.value).toString(), QString::fromLatin1(c.expected)) << c.value;
}

TEST(Value, DatesConvertToAndFromDayNumbers)
{
  const Value d(QDate(2024, 3, 5));
  // Day 0 is 30 December 1899, and the fraction is the time of day, so .5 below is noon.
  EXPECT_DOUBLE_EQ(d.toDouble(), 45356);
  EXPECT_EQ(Value(Value(45356.5).toDateTime()), Value(QDateTime(QDate(2024, 3, 5), QTime(12, 0))));
  EXPECT_EQ(Value(45356.5).toDateTime().time(), QTime(12, 0));
  // Text dates are read day first: this is 5 March, not 3 May.
  EXPECT_EQ(Value("05/03/2024").toDate(), QDate(2024, 3, 5));
}

TEST(Value, NumbersBeyondWholeNumbersAndDatesAreRefused)
{
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  // 9.3e18 lies just above the largest 64-bit integer, about 9.22e18; -9.2e18 at the end of the
  // test still fits.
  for (const double d : {1e20, -1e20, nan, inf, -inf, 9.3e18}) {
    EXPECT_THROW(Value(d).toInt(), std::overflow_error) << d;
    EXPECT_THROW(Value(d).toDateTime(), std::overflow_error) << d;
  }
  EXPECT_THROW(Value("1E+300").toInt(), std::overflow_error);
  EXPECT_THROW(Value(2958466.0).toDateTime(), std::overflow_error) << "the day after 31/12/9999";
  EXPECT_EQ(Value(2958465.0).toDate(), QDate(9999, 12, 31));
  EXPECT_EQ(Value(-657434.0).toDate(), QDate(100, 1, 1));
  EXPECT_EQ(Value(-9.2e18).toInt(), -9200000000000000000LL);
}
