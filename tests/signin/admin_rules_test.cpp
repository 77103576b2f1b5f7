// The rules of the administration windows: who holds every right, category presets, what a save of
// a user needs, overlapping financial years, work dates and the pay-settings lists.
#include "common/user_rights.h"
#include "signin/financial_years.h"
#include "signin/pay_settings.h"
#include "signin/security_users.h"
#include "support/test_doubles.h"

#include <gtest/gtest.h>

namespace {

// The whole name must match, case and final dot included. The row with both names joined by a
// comma, and the short ones such as A, would pass if the check were a substring search in either
// direction.
TEST(SecurityRules, OnlyTheTwoNamesExactlyHoldEveryRight)
{
  struct Case {
    const char* name;
    bool every;
  } const cases[] = {
    {"SUPERVISOR", true}, {"ADMIN.", true}, {"ADMIN", false}, {"SUPER", false}, {"A", false},
    {"supervisor", false}, {"ADMIN.,SUPERVISOR", false}, {"", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(has_every_right(QString::fromLatin1(c.name)), c.every) << c.name;
}

TEST(SecurityRules, CategoryPresets)
{
  using R = std::array<bool, 4>;
  // The four flags are compared by position. O differs from M only in the last one, and G starts
  // with none.
  EXPECT_EQ(category_rights(QStringLiteral("M")), (R{true, true, true, true}));
  EXPECT_EQ(category_rights(QStringLiteral("O")), (R{true, true, true, false}));
  EXPECT_EQ(category_rights(QStringLiteral("G")), (R{false, false, false, false}));
}

TEST(SecurityRules, WhatASaveNeeds)
{
  TestContext t;
  // The signed-in user decides the two own-name rows below. The name supervisor in small letters
  // still counts as his own, so this comparison ignores case, unlike has_every_right.
  t.ctx.DCMB_USERNAME = QStringLiteral("SUPERVISOR");
  struct Case {
    const char* label;
    const char* name;
    const char* location;
    const char* password;
    bool exists;
    bool refused;
  } const cases[] = {
    {"new user with password and location", "CLERK", "Head Office", "pw", false, false},
    {"new user without a password", "CLERK", "Head Office", "", false, true},
    {"existing user keeps his password", "CLERK", "Head Office", "", true, false},
    {"blank location", "CLERK", "  ", "pw", true, true},
    {"own password typed here", "supervisor", "Head Office", "new", true, true},
    {"own rows without a password", "SUPERVISOR", "Head Office", "", true, false},
  };
  for (const Case& c : cases) {
    SecuritySave save;
    save.name = QString::fromLatin1(c.name);
    save.location = QString::fromLatin1(c.location);
    save.new_password = QString::fromLatin1(c.password);
    // The rule returns a message, and an empty one means the save may go ahead. A blank password
    // is refused only for a new user, and a location of spaces counts as missing even when the
    // rest is filled in.
    EXPECT_EQ(!security_save_problem(t.ctx, save, c.exists).isEmpty(), c.refused) << c.label;
  }
}

TEST(SecurityRules, TheGridListsTheRightsWithoutAWindow)
{
  const QList<RightsRow> rows = rights_grid_rows(1);
  QStringList options;
  // Heading rows carry no right to grant, so they are skipped; otherwise a heading with the same
  // text could satisfy the checks below.
  for (const RightsRow& row : rows)
    if (!row.heading)
      options << row.option;
  for (const QString& right : rights_without_window())
    EXPECT_TRUE(options.contains(right)) << right.toStdString();
  EXPECT_TRUE(options.contains(QStringLiteral("Leave Master")));
  EXPECT_TRUE(options.contains(QStringLiteral("Security Rights")));
  // Hidden items and the items of a hidden menu are not offered.
  EXPECT_FALSE(options.contains(QStringLiteral("Attendance Register <4>")));
  EXPECT_FALSE(options.contains(QStringLiteral("Appointment Letter")));
  // The other country variant has no insurance returns.
  EXPECT_TRUE(options.contains(QStringLiteral("ESI Monthly Return")));
  for (const RightsRow& row : rights_grid_rows(8005))
    EXPECT_NE(row.option, QStringLiteral("ESI Monthly Return"));
}

TEST(FinancialYearRules, Overlaps)
{
  // Both end days belong to the year. A year starting on 1 April 2025 therefore only touches this
  // one, while a year ending on 1 April 2024 shares a day with it and overlaps.
  const FinancialYear existing{QDate(2024, 4, 1), QDate(2025, 3, 31)};
  struct Case {
    const char* label;
    FinancialYear year;
    bool overlaps;
  } const cases[] = {
    {"the next year", {QDate(2025, 4, 1), QDate(2026, 3, 31)}, false},
    {"the year before", {QDate(2023, 4, 1), QDate(2024, 3, 31)}, false},
    {"holds the first day", {QDate(2023, 10, 1), QDate(2024, 4, 1)}, true},
    {"holds the last day", {QDate(2025, 3, 31), QDate(2026, 3, 30)}, true},
    {"lies wholly inside", {QDate(2024, 7, 1), QDate(2024, 12, 31)}, true},
    {"holds the whole year", {QDate(2024, 1, 1), QDate(2025, 12, 31)}, true},
    {"the same year", existing, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(years_overlap(existing, c.year), c.overlaps) << c.label;
    // The answer must not depend on which year is given first. Swapping the arguments turns the
    // inside case into the enclosing one, so a check that tests only whether one year's ends lie
    // in the other fails here.
    EXPECT_EQ(years_overlap(c.year, existing), c.overlaps) << c.label << " (reversed)";
  }
}

TEST(FinancialYearRules, ShortYearsHaveFewerThan365Days)
{
  // Days are counted with both ends included, so a single date is one day and 1 April 2022 to 31
  // March 2023 is 365. The span with 29 February 2024 has 366 days up to 31 March, so ending it on
  // 29 March leaves 364.
  struct Case {
    const char* label;
    FinancialYear year;
    bool is_short;
  } const cases[] = {
    {"a year of 364 days", {QDate(2023, 4, 1), QDate(2024, 3, 29)}, true},
    {"a year of 365 days", {QDate(2022, 4, 1), QDate(2023, 3, 31)}, false},
    {"a leap year of 366 days", {QDate(2023, 4, 1), QDate(2024, 3, 31)}, false},
    {"one day", {QDate(2024, 4, 1), QDate(2024, 4, 1)}, true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(is_short_year(c.year), c.is_short) << c.label;
}

TEST(FinancialYearRules, WorkDates)
{
  const FinancialYear year{QDate(2024, 4, 1), QDate(2025, 3, 31)};
  // A date inside the year is kept. One after its end is pulled back to the last day, so 1 June
  // 2025 becomes 31 March 2025.
  EXPECT_EQ(work_date_for_year(year, QDate(2024, 9, 5)), QDate(2024, 9, 5));
  EXPECT_EQ(work_date_for_year(year, QDate(2025, 6, 1)), QDate(2025, 3, 31));
  // The last day of the year is still accepted. One day later the third argument is returned as it
  // stands, even though 1 June 2025 lies outside the year too.
  EXPECT_EQ(checked_work_date(QDate(2025, 3, 31), year, QDate(2025, 6, 1)), QDate(2025, 3, 31));
  EXPECT_EQ(checked_work_date(QDate(2025, 4, 1), year, QDate(2025, 6, 1)), QDate(2025, 6, 1));
  // The list item text must hold enough to get the year back. Text that is no such item gives
  // invalid dates, which callers can test for.
  EXPECT_EQ(year_of_item(year_item(year)).to, year.to);
  EXPECT_FALSE(year_of_item(QStringLiteral("nonsense")).from.isValid());
}

TEST(PaySettingRules, NightShiftItemsFollowTheWorkingHours)
{
  // An empty setting means eight hours. Starts run every half hour from 18:00 to midnight, which
  // makes 13 items; item 11 starts 5 hours 30 minutes after the first, at 23:30, and its end wraps
  // past midnight to 07:30.
  const QStringList eight = night_shift_items(QString());
  ASSERT_EQ(eight.size(), 13);
  EXPECT_EQ(eight.first(), QStringLiteral("18:00 - 02:00"));
  EXPECT_EQ(eight[11], QStringLiteral("23:30 - 07:30"));
  EXPECT_EQ(eight.last(), QStringLiteral("00:00 - 08:00"));
  EXPECT_EQ(night_shift_items(QStringLiteral("4"))[1], QStringLiteral("18:30 - 22:30"));
  // A shift ending at midnight is written 24:00, while one starting then is written 00:00. Code
  // that reads these items has to accept both forms.
  EXPECT_EQ(night_shift_items(QStringLiteral("6"))[0], QStringLiteral("18:00 - 24:00"));
}

TEST(PaySettingRules, AnAccountLeftUnchosenKeepsItsCode)
{
  // The code is read back out of the item text, so code_item and chosen_code must agree on its
  // layout. An empty choice or typed text without a code keeps the old one, so an untouched field
  // does not wipe the stored account.
  EXPECT_EQ(chosen_code(code_item(QStringLiteral("Salary Payable"), QStringLiteral("SP1")), QStringLiteral("OLD")),
            QStringLiteral("SP1"));
  EXPECT_EQ(chosen_code(QString(), QStringLiteral("OLD")), QStringLiteral("OLD"));
  EXPECT_EQ(chosen_code(QStringLiteral("typed text"), QStringLiteral("OLD")), QStringLiteral("OLD"));
}

TEST(PaySettingRules, CaptionsOfTheCountryVariants)
{
  // Captions are found by position, so a variant may change the wording but must not shift the
  // order. 8001 shares its first caption with 1, while 8005 has its own.
  EXPECT_EQ(pay_text_captions(1)[0], QStringLiteral("EPF Registration No"));
  EXPECT_EQ(pay_text_captions(8001)[0], QStringLiteral("EPF Registration No"));
  EXPECT_EQ(pay_text_captions(8010)[4], QStringLiteral("E.P.S %"));
  EXPECT_EQ(pay_text_captions(8005)[0], QStringLiteral("INSS Registration No."));
  EXPECT_EQ(pay_text_captions(8011)[3], QStringLiteral("Maximum NAPSA Amount"));
  EXPECT_EQ(pay_text_captions(1).size(), 17);
}

} // namespace

namespace {

TEST(SecurityRules, TheImportantNoticeNeverCarriesThePassword)
{
  SecuritySave save;
  save.name = QStringLiteral("CLERK");
  save.usertype = QStringLiteral("O");
  save.location = QStringLiteral("Head Office");
  save.new_password = QStringLiteral("s3cret-Word");
  // The four flags end the row as 1, 0, 1, 0, in the order given here. Their alternating values
  // would reveal a swap of neighbours.
  const QString text = saved_row_text(1, save, RightsRow{QStringLiteral("1"), 0, false, {true, false, true, false}});
  // Only the start of the password is searched for, and without regard to case, so a shortened or
  // upper-cased copy is caught as well.
  EXPECT_FALSE(text.contains(QStringLiteral("s3cret"), Qt::CaseInsensitive));
  // The placeholder stands unquoted in the password's own position, so the values after it keep
  // their places in the row.
  EXPECT_TRUE(text.contains(QStringLiteral("'CLERK','O',<password not shown>,'Head Office',15,'1','1','0','1','0'")))
    << text.toStdString();
}

} // namespace
