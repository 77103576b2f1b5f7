/*
 * Checks the date helpers: month lengths and month starts, stepping by months, names of months and
 * weekdays, the desktop's date pattern, and the date texts and messages shown to users. Most tests
 * run a table of cases through one function. Those that need settings or prompts build a fresh
 * context, set the financial year, language or machine on it, and then read the recorded prompts.
 */
#include "common/dates.h"

#include "locale_machine.h"
#include "support/test_doubles.h"

#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>

TEST(DaysInMonth, FullGregorianLeapYears)
{
  // Century years are the trap: 2000 divides by 400 and has a 29 February, 1900 and 2100 do not.
  // The day within the month has no effect.
  struct Case { QDate date; int days; } cases[] = {
    {QDate(2024, 2, 10), 29}, {QDate(2000, 2, 1), 29}, {QDate(2023, 2, 1), 28}, {QDate(1900, 2, 1), 28},
    {QDate(2100, 2, 1), 28},  {QDate(2024, 9, 30), 30}, {QDate(2024, 12, 1), 31}, {QDate(2024, 4, 15), 30},
  };
  for (const Case& c : cases)
    EXPECT_EQ(DAYS_IN_MONTH(c.date), c.days) << c.date.toString(Qt::ISODate).toStdString();
}

TEST(MonthFirstDate, DatesAndMonthNumbersOfTheFinancialYear)
{
  TestContext t;
  // The year runs from April 2024, so month 4 falls in 2024 while months 1 and 3 fall in 2025.
  t.ctx.YEAR_FROM = QDate(2024, 4, 1);
  struct Case {
    const char* label;
    Value value;
    // Zero leaves the year to the date itself or to the financial year. Another value overrides
    // both: month 3 with 2024 gives March 2024, not 2025.
    int year;
    // A date with time, because only the day is moved to the first: 9:30 on the 17th becomes 9:30
    // on the 1st.
    QDateTime expected;
  } cases[] = {
    {"date", Value(QDate(2024, 8, 17)), 0, QDate(2024, 8, 1).startOfDay()},
    {"time stays", Value(QDateTime(QDate(2024, 8, 17), QTime(9, 30))), 0, QDateTime(QDate(2024, 8, 1), QTime(9, 30))},
    {"text date", Value("17/08/2024"), 0, QDate(2024, 8, 1).startOfDay()},
    {"March of the year", Value(3), 0, QDate(2025, 3, 1).startOfDay()},
    {"March in 2024", Value(3), 2024, QDate(2024, 3, 1).startOfDay()},
    {"April", Value(4), 0, QDate(2024, 4, 1).startOfDay()},
    {"January", Value(1), 0, QDate(2025, 1, 1).startOfDay()},
    {"numeric text", Value("3"), 0, QDate(2025, 3, 1).startOfDay()},
    {"date moved to a year", Value(QDate(2024, 8, 17)), 2019, QDate(2019, 8, 1).startOfDay()},
  };
  for (const Case& c : cases)
    EXPECT_EQ(MONTH_FIRST_DATE(t.ctx, c.value, c.year), c.expected) << c.label;
  // The overload for a plain date needs no context.
  EXPECT_EQ(MONTH_FIRST_DATE(QDate(2024, 2, 29)), QDate(2024, 2, 1));
}

TEST(MonthFirstDate, MonthOutsideOneToTwelveIsAnErrorNotAnEndlessLoop)
{
  TestContext t;
  t.ctx.YEAR_FROM = QDate(2024, 4, 1);
  // Besides numbers out of range these are a fraction, empty values, text that is neither date nor
  // number, and magnitudes or NaN that no integer can hold. They must be refused before any
  // stepping through months begins.
  for (const Value& bad : {Value(13), Value(0), Value(-1), Value(2.5), Value(), Value(""), Value("abc"), Value(1e20),
                           Value(std::numeric_limits<double>::quiet_NaN()), Value("1E+300")})
    EXPECT_THROW(MONTH_FIRST_DATE(t.ctx, bad), std::invalid_argument) << bad.toString().toStdString();
}

// The function returns the last day of the period and also moves its argument to the day after.
// From 1 April 2024, 24 months return 31 March 2026 and leave 1 April 2026. With 0 months both
// stay at the start. From 31 January 2024, one step adds January's 31 days, giving 2 March and a
// result of 1 March.
TEST(AddMonthsEnd, LastDayOfTheNthMonthAndTheAdvancedDate)
{
  struct Case {
    QDate start;
    int months;
    QDate result;
    QDate advanced;
  } cases[] = {
    {QDate(2024, 4, 1), 24, QDate(2026, 3, 31), QDate(2026, 4, 1)},
    {QDate(2023, 2, 1), 1, QDate(2023, 2, 28), QDate(2023, 3, 1)},
    {QDate(2024, 5, 10), 0, QDate(2024, 5, 10), QDate(2024, 5, 10)},
    // From another day each step adds the length of the month in which it starts.
    {QDate(2024, 1, 31), 1, QDate(2024, 3, 1), QDate(2024, 3, 2)},
  };
  for (const Case& c : cases) {
    // A copy, because the call changes its argument; the advanced date is checked in it
    // afterwards.
    QDate date = c.start;
    EXPECT_EQ(ADD_MONTHS_END(date, c.months), c.result) << c.start.toString(Qt::ISODate).toStdString();
    EXPECT_EQ(date, c.advanced) << c.start.toString(Qt::ISODate).toStdString();
  }
}

// Text gives a number and a number gives text. "MAR", "mar" and "Mar" are accepted but not "mAR"
// or the full name; whatever is not recognised gives an empty value, not an error.
TEST(MonthName, NumbersAndAbbreviationsBothWays)
{
  struct Case { Value in; Value out; } cases[] = {
    {Value("MAR"), Value(3)},   {Value("mar"), Value(3)},   {Value("Mar"), Value(3)},
    {Value("mAR"), Value::empty()}, {Value(12), Value("Dec")}, {Value(1), Value("Jan")},
    {Value(13), Value::empty()}, {Value(0), Value::empty()}, {Value("March"), Value::empty()},
    {Value(), Value::empty()}, {Value(1e20), Value::empty()}, {Value(std::numeric_limits<double>::quiet_NaN()), Value::empty()},
  };
  for (const Case& c : cases)
    EXPECT_EQ(MONTH_NAME(c.in), c.out) << c.in.toString().toStdString();
}

// Numbers outside 0 to 6 give an empty text. QDate::dayOfWeek counts Sunday as 7, so its result
// cannot be passed in unchanged.
TEST(WeekdayName, SundayIsZero)
{
  EXPECT_EQ(WEEKDAY_NAME(0), QStringLiteral("Sun"));
  EXPECT_EQ(WEEKDAY_NAME(3), QStringLiteral("Wed"));
  EXPECT_EQ(WEEKDAY_NAME(6), QStringLiteral("Sat"));
  EXPECT_EQ(WEEKDAY_NAME(7), QString());
  EXPECT_EQ(WEEKDAY_NAME(-1), QString());
}

TEST(DateSetting, PatternReadFromTheTwoProbes)
{
  struct Case { const char* format; const char* pattern; } cases[] = {
    {"dd/MM/yyyy", "dd/MM/yyyy"}, {"MM/dd/yyyy", "MM/dd/yyyy"}, {"yyyy/MM/dd", "yyyy/MM/dd"},
    {"yyyy/dd/MM", "yyyy/dd/MM"}, {"d/M/yyyy", "d/M/yyyy"},     {"dd/MM/yy", "dd/MM/yy"},
    {"M/d/yy", "M/d/yy"},         {"dd-MM-yyyy", "dd/MM/yyyy"}, {"yy/MM/dd", "yy/MM/dd"},
    {"yyyy/M/d", "yyyy/M/d"},     {"dd.MM.yyyy", ""},
  };
  for (const Case& c : cases) {
    const QString format = QString::fromLatin1(c.format);
    // In 31 December 2004 the day, month and year differ, which reveals their order and the length
    // of the year. 9 January has one-digit parts, which reveals padding: 09/01 means dd/MM, 9/1
    // means d/M. Dashes are reported as slashes, while dots give no pattern.
    EXPECT_EQ(date_setting_pattern(QDate(2004, 12, 31).toString(format), QDate(2004, 1, 9).toString(format)),
              QString::fromLatin1(c.pattern))
      << c.format;
  }
}


// Dates are written and read in the program's own form, so no locale of a normal machine brings
// the warning; the warning itself stays for a pattern that would not serve.
TEST(DateSetting, NoWarningWhateverTheDesktopLocale)
{
  for (const char* locale : {"C", "en_IN", "en_US", "pt_PT", "de_DE", "ja_JP"}) {
    TestContext t;
    t.ctx.machine = std::make_unique<LocaleMachine>(QString::fromLatin1(locale));
    // The flag selects what comes back: the pattern with true, an empty text with false. Neither
    // call may prompt.
    EXPECT_EQ(CHECK_DATE_SETTING(t.ctx, true), QStringLiteral("dd/MM/yyyy")) << locale;
    EXPECT_EQ(CHECK_DATE_SETTING(t.ctx, false), QString()) << locale;
    EXPECT_TRUE(t.ui->prompts.isEmpty()) << locale;
  }
}

TEST(DateSetting, WarnsAboutShortPatternsOnly)
{
  TestContext t;
  // The two-digit year makes this pattern unfit.
  warn_about_date_pattern(t.ctx, QStringLiteral("M/d/yy"));
  ASSERT_EQ(t.ui->prompts.size(), 1);
  EXPECT_EQ(t.ui->prompts[0].text,
            QStringLiteral("!! Warning !!\rYour Date Setting (In Control Pannel -> Regional setting -> Date) is set "
                           "to M/d/yy\rTo ensure correct formatting of outputs please change setting to \r"
                           "dd/MM/yyyy or MM/dd/yyyy or yyyy/MM/dd"));
  EXPECT_EQ(t.ui->prompts[0].style, msgbox::Critical);
  // Four-digit years pass without a warning, even yyyy/dd/MM, which the message does not suggest.
  // The count below must therefore still be one.
  for (const char* pattern : {"yyyy/MM/dd", "MM/dd/yyyy", "yyyy/dd/MM"})
    warn_about_date_pattern(t.ctx, QString::fromLatin1(pattern));
  EXPECT_EQ(t.ui->prompts.size(), 1);
}

TEST(CheckDateOrder, RefusesAnEndBeforeTheStart)
{
  TestContext t;
  // Equal dates are a valid period of one day, so they pass silently.
  EXPECT_TRUE(CHECK_DATE_ORDER(t.ctx, QDate(2024, 3, 1), QDate(2024, 3, 1), QStringLiteral("From"), QStringLiteral("To")));
  EXPECT_TRUE(t.ui->prompts.isEmpty());
  EXPECT_FALSE(CHECK_DATE_ORDER(t.ctx, QDate(2024, 3, 2), QDate(2024, 3, 1), QStringLiteral("From"), QStringLiteral("To")));
  ASSERT_EQ(t.ui->prompts.size(), 1);
  // The two labels are worked into the message, so callers pass the names the user sees on the
  // form.
  EXPECT_EQ(t.ui->prompts[0].text, QStringLiteral("To Date can't be less than From Date."));
}

TEST(LocalDateText, EnglishOrTheUsersMonthNames)
{
  TestContext t;
  t.ctx.LANGUAGE_NAME = QStringLiteral("English");
  EXPECT_EQ(LOCAL_DATE_TEXT(t.ctx, Value(QDate(2024, 3, 5))), QStringLiteral("05-Mar-2024"));
  // An empty value is shown as 1 January 1900 instead of a blank.
  EXPECT_EQ(LOCAL_DATE_TEXT(t.ctx, Value()), QStringLiteral("01-Jan-1900"));

  // The month name comes from the machine's locale when the language is not English, so both are
  // set on this second context.
  TestContext pt;
  pt.ctx.machine = std::make_unique<LocaleMachine>(QStringLiteral("pt_PT"));
  pt.ctx.LANGUAGE_NAME = QStringLiteral("Portuguese");
  EXPECT_EQ(LOCAL_DATE_TEXT(pt.ctx, Value(QDate(2024, 2, 10))), QStringLiteral("10-fev-2024"));
}

TEST(DaysBetween, PlainDifference)
{
  // 29 days because February 2024 is a leap month; the result is the second date minus the first,
  // so it turns negative when they are swapped.
  EXPECT_EQ(DAYS_BETWEEN(QDate(2024, 2, 15), QDate(2024, 3, 15)), 29);
  EXPECT_EQ(DAYS_BETWEEN(QDate(2024, 3, 1), QDate(2024, 2, 29)), -1);
}
