/*
 * Checks how the program finds its wording: reading a numbered language table, looking up a text
 * with a default to fall back on, taking the language and month names from the user's locale, and
 * comparing a named month with a date. Each test sets the context's language, locale or date
 * format before the call that depends on it.
 */
#include "common/texts.h"

#include "locale_machine.h"
#include "support/test_doubles.h"

#include <gtest/gtest.h>

TEST(LanguageTable, NumberTabTextWithEscapes)
{
  // Three of the lines count. The comment, the blank line, the line without a tab and the one
  // whose number is "x" are skipped, and the "\r" of a Windows line end is not part of the text.
  // In 103 a doubled backslash becomes one, and backslash t a tab.
  const auto table = parse_language_table(
    QStringLiteral("# comment\n101\tLogin\r\n102\tLine one\\rLine two\n\nbad line\nx\tnot a number\n103\ta\\\\b\\tc\n"));
  EXPECT_EQ(table.size(), 3);
  EXPECT_EQ(table.value(101), QStringLiteral("Login"));
  EXPECT_EQ(table.value(102), QStringLiteral("Line one\rLine two"));
  EXPECT_EQ(table.value(103), QStringLiteral("a\\b\tc"));
}

// An unknown number, an unknown language and an empty one all give the caller's default.
TEST(GetText, TextOfTheLanguageOrTheDefault)
{
  struct Case {
    const char* language;
    qint64 number;
    const char* expected;
  } cases[] = {
    {"French", 115, "BONJOUR"},
    {"Portuguese", 115, "BOM DIA"},
    {"Portuguese", 2410, "Senha mudada"},
    {"English", 115, "GOOD MORNING"},
    {"French", 999999, "GOOD MORNING"},
    {"Klingon", 115, "GOOD MORNING"},
    {"", 115, "GOOD MORNING"},
  };
  for (const Case& c : cases) {
    TestContext t;
    t.ctx.LANGUAGE_NAME = QString::fromLatin1(c.language);
    EXPECT_EQ(GET_TEXT(t.ctx, c.number, QStringLiteral("GOOD MORNING")), QString::fromUtf8(c.expected))
      << c.language << " " << c.number;
  }
}

TEST(InitLanguage, LanguageAndMonthNamesOfTheUsersLocale)
{
  TestContext t;
  // The locale must be in place before INIT_LANGUAGE, which derives LANGUAGE_NAME from it.
  t.ctx.machine = std::make_unique<LocaleMachine>(QStringLiteral("pt_PT"));
  EXPECT_TRUE(INIT_LANGUAGE(t.ctx));
  EXPECT_EQ(t.ctx.LANGUAGE_NAME, QStringLiteral("Portuguese"));
  const MonthNames months = MONTH_NAMES(t.ctx);
  EXPECT_EQ(months.english.first(), QStringLiteral("Jan"));
  EXPECT_EQ(months.english.last(), QStringLiteral("Dec"));
  EXPECT_EQ(months.local.size(), 12);
  // The lists count from 0, so index 1 is February.
  EXPECT_EQ(months.local[1], QStringLiteral("fev"));
  EXPECT_EQ(months.local[11], QStringLiteral("dez"));

  TestContext english;
  EXPECT_TRUE(INIT_LANGUAGE(english.ctx));
  EXPECT_EQ(english.ctx.LANGUAGE_NAME, QStringLiteral("English"));
  // Three letters in every English locale, so that date cells keep their width.
  EXPECT_EQ(MONTH_NAMES(english.ctx).local[8], QStringLiteral("Sep"));
}

// The first of the month is compared with 15 February 2024: 1 February lies before it, 1 March
// does not. An unknown month or format gives false, but an empty APP_NAME gives true even for
// month "Xyz".
TEST(MonthStartBefore, FirstOfTheNamedMonthAgainstADate)
{
  struct Case {
    const char* label;
    const char* abbreviation;
    const char* format;
    const char* app_name;
    bool expected;
  } cases[] = {
    {"Portuguese February", "Fav", "DD/MM/YYYY", "PAYROLL", true},
    {"month first format", "Feb", "MM/DD/YYYY", "PAYROLL", true},
    {"year first format", "Feb", "YYYY/MM/DD", "PAYROLL", true},
    {"March is later", "Mar", "DD/MM/YYYY", "PAYROLL", false},
    {"unknown month", "Xyz", "DD/MM/YYYY", "PAYROLL", false},
    {"unknown format", "Feb", "DD.MM.YYYY", "PAYROLL", false},
    {"before sign-in any date counts", "Xyz", "DD/MM/YYYY", "", true},
  };
  for (const Case& c : cases) {
    TestContext t;
    t.ctx.mDATE_FORMAT = QString::fromLatin1(c.format);
    t.ctx.APP_NAME = QString::fromLatin1(c.app_name);
    EXPECT_EQ(MONTH_START_BEFORE(t.ctx, QString::fromLatin1(c.abbreviation), QStringLiteral("2024"), QDate(2024, 2, 15)),
              c.expected)
      << c.label;
  }
}
