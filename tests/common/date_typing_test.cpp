/*
 * Feeds typed text to DateTyping one character at a time and checks the date shown at the end and
 * the part typing has reached. The shown date is passed in and replaced by the result at every
 * key, while the typing object remembers what was typed before. The cases run through one
 * parameterized test, so a new typing habit needs just another row.
 */
#include "common/date_typing.h"

#include "support/qt_printers.h"

#include <gtest/gtest.h>

namespace {

using P = DateTyping::Part;

// Positions are indexes into order, not values of Part: with {Month, Year}, 1 means the year.
// Where input is refused or incomplete, expected is the date shown at the start.
struct TypingCase {
  const char* what;
  QList<P> order;
  int start; // the part typing starts at
  QString typed;
  QDate expected;
  int part_after; // the part typing is in afterwards
};

// The field shows the 15th of March 2024 before anything is typed.
const QDate kShown(2024, 3, 15);

class DateTypingCases : public ::testing::TestWithParam<TypingCase> {};

TEST_P(DateTypingCases, GivesTheDateTyped)
{
  const TypingCase& t = GetParam();
  // The C locale fixes English month names, so "Nov" is understood whatever the desktop's
  // language.
  DateTyping typing(t.order, QLocale::c());
  typing.start_at(t.start);
  QDate shown = kShown;
  // Typing "3102" first shows 31 March, then February, whose last day in 2024 is the 29th. In
  // "31122024" the day 31 survives until December is typed.
  for (const QChar c : t.typed)
    shown = typing.type(c, shown);
  EXPECT_EQ(shown, t.expected) << t.what;
  // Shows whether a part was taken as complete. "5" moves on to the month because no day starts
  // with 5, while "Ma" stays, since it could be March or May.
  EXPECT_EQ(typing.part(), t.part_after) << t.what;
}

// The year comes last, so typing stays at index 2 once the date is complete.
const QList<P> kDayMonthYear{P::Day, P::Month, P::Year};

// In "052" the day is 05 and the 2 alone completes the month. The later group starts in the
// middle: "01112026" typed from the month would begin with January, yet the whole text is
// recognised as 1 November 2026.
INSTANTIATE_TEST_SUITE_P(
  Typed, DateTypingCases,
  ::testing::Values(
    TypingCase{"month by its name", kDayMonthYear, 0, "01Nov2026", QDate(2026, 11, 1), 2},
    TypingCase{"month by its name, separators", kDayMonthYear, 0, "01-Nov-2026", QDate(2026, 11, 1), 2},
    TypingCase{"digits only", kDayMonthYear, 0, "01112026", QDate(2026, 11, 1), 2},
    TypingCase{"one-digit day and slashes", kDayMonthYear, 0, "1/11/2026", QDate(2026, 11, 1), 2},
    TypingCase{"the month's full name, small letters", kDayMonthYear, 0, "1 november 2026", QDate(2026, 11, 1), 2},
    TypingCase{"a day above 3 is whole at one digit", kDayMonthYear, 0, "5", QDate(2024, 3, 5), 1},
    TypingCase{"a month above 1 is whole at one digit", kDayMonthYear, 0, "052", QDate(2024, 2, 5), 2},
    TypingCase{"a day its month lacks shows as the last day", kDayMonthYear, 0, "3102", QDate(2024, 2, 29), 2},
    TypingCase{"the day is kept for the month typed later", kDayMonthYear, 0, "31122024", QDate(2024, 12, 31), 2},
    TypingCase{"Ma waits for the third letter", kDayMonthYear, 1, "Ma", kShown, 1},
    TypingCase{"May", kDayMonthYear, 1, "May", QDate(2024, 5, 15), 2},
    TypingCase{"a month typed alone", kDayMonthYear, 1, "12", QDate(2024, 12, 15), 2},
    TypingCase{"a day of 00 is refused", kDayMonthYear, 0, "00", kShown, 0},
    TypingCase{"a month of 13 is refused", kDayMonthYear, 1, "13", kShown, 1},
    TypingCase{"a year of fewer than four digits is not taken", kDayMonthYear, 2, "26/", kShown, 2},
    TypingCase{"letters in a day are passed over", kDayMonthYear, 0, "x", kShown, 0},
    TypingCase{"month and year", QList<P>{P::Month, P::Year}, 0, "Nov2026", QDate(2026, 11, 15), 1},
    TypingCase{"month and year in digits", QList<P>{P::Month, P::Year}, 0, "112026", QDate(2026, 11, 15), 1},
    TypingCase{"year first", QList<P>{P::Year, P::Month, P::Day}, 0, "2026-11-01", QDate(2026, 11, 1), 2},
    // Typing started at a later part (a click on it) that holds a whole date is that date.
    TypingCase{"from the month, digits only", kDayMonthYear, 1, "01112026", QDate(2026, 11, 1), 2},
    TypingCase{"from the month, by its name", kDayMonthYear, 1, "01Nov2026", QDate(2026, 11, 1), 2},
    TypingCase{"from the month, separators", kDayMonthYear, 1, "01-Nov-2026", QDate(2026, 11, 1), 2},
    TypingCase{"from the month, slashes", kDayMonthYear, 1, "1/11/2026", QDate(2026, 11, 1), 2},
    TypingCase{"from the year, digits only", kDayMonthYear, 2, "01112026", QDate(2026, 11, 1), 2},
    TypingCase{"from the year, by the month's name", kDayMonthYear, 2, "01Nov2026", QDate(2026, 11, 1), 2},
    TypingCase{"from the year, slashes", kDayMonthYear, 2, "1/11/2026", QDate(2026, 11, 1), 2},
    TypingCase{"from the month of a year first", QList<P>{P::Year, P::Month, P::Day}, 1, "2026-11-01",
               QDate(2026, 11, 1), 2},
    TypingCase{"a month and its year from the month", kDayMonthYear, 1, "Nov2026", QDate(2026, 11, 15), 2},
    TypingCase{"a year typed alone", kDayMonthYear, 2, "2026", QDate(2026, 3, 15), 2}));

} // namespace
