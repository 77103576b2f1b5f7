/*
 * Writes the Form 12 and Form 4 registers as text files for a small set of workers and checks them
 * against golden files and against the arithmetic of their layout. The fixture puts people and day
 * rows into the database, and a test adds workers or salary rows where it needs them. The
 * registers are then written into a temporary directory and read back as lines. The parsing of
 * month entries is tested apart, without a database.
 */
#include "statutory/form12_register.h"
#include "statutory/form4_register.h"
#include "statutory_company.h"
#include "support/connected_context.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Workers of February 2024 (a leap year) to April 2024:
//  R0000001 Kiran J Patil (MAINTENANCE), Sundays off, a row for most days: work, Sundays off, a
//   casual leave first half on 5 February, an earned leave second half on 6 February, loss of pay
//   on 12 February, and no row on 9 February;
//  R02 with a name longer than its cell and no rows at all, Saturdays and Sundays off;
//  R03 left on 31 January; R04 joined on 1 March.
class Registers : public ::testing::Test {
protected:
  Registers() : company(c.ctx.CS_BRIMVALETTA)
  {
    using P = StatutoryCompany::Person;
    P r1{QStringLiteral("R0000001"), QStringLiteral("Kiran"), QStringLiteral("J"), QStringLiteral("Patil")};
    r1.department = QStringLiteral("MAINTENANCE");
    r1.father = QStringLiteral("Jagdish Patil");
    company.employee(r1);
    P r2{QStringLiteral("R02"), QStringLiteral("Venkatanarasimha"), QStringLiteral("Raghavan"), QStringLiteral("Subramaniam")};
    r2.wdoff = QStringLiteral("0+6");
    r2.pfpcnt = 0;
    company.employee(r2);
    P r3{QStringLiteral("R03"), QStringLiteral("Left"), std::nullopt, QStringLiteral("Early")};
    r3.edol = QDate(2024, 1, 31);
    company.employee(r3);
    P r4{QStringLiteral("R04"), QStringLiteral("Joined"), std::nullopt, QStringLiteral("Late")};
    r4.edoj = QDate(2024, 3, 1);
    company.employee(r4);
    // February and March 2024 have 29 and 31 days, so leaving out 9 February gives 59 rows.
    for (QDate d(2024, 2, 1); d <= QDate(2024, 3, 31); d = d.addDays(1)) {
      if (d == QDate(2024, 2, 9))
        continue;
      // The dates singled out are weekdays that would otherwise fall through to the worked day at
      // the end. The half is 1 for the first, 2 for the second and 0 for a full day.
      if (d == QDate(2024, 2, 5))
        company.day(QStringLiteral("R0000001"), d, QStringLiteral("CL"), 1, QStringLiteral("09:00"));
      else if (d == QDate(2024, 2, 6))
        company.day(QStringLiteral("R0000001"), d, QStringLiteral("EL"), 2, QStringLiteral("__:__"), QStringLiteral("17:30"));
      else if (d == QDate(2024, 2, 12))
        company.day(QStringLiteral("R0000001"), d, QStringLiteral("LOP"));
      else if (d.dayOfWeek() == 7)
        company.day(QStringLiteral("R0000001"), d, QStringLiteral("WDO"));
      else
        company.day(QStringLiteral("R0000001"), d, QStringLiteral("WRK"), 0, QStringLiteral("09:00"), QStringLiteral("17:30"));
    }
  }

  RegisterSelection month(int year, int m) const
  {
    // Only company and month are set, so the other choices keep their defaults. The month is given
    // as its first day.
    RegisterSelection s;
    s.company = 1;
    s.month = QDate(year, m, 1);
    return s;
  }
  QString path(const QString& name) const { return dir.filePath(name); }

  // Must stay declared before company, which is constructed from this context's connection;
  // members are built in the order of declaration and destroyed in reverse.
  ConnectedContext c;
  StatutoryCompany company;
  QTemporaryDir dir;
};

} // namespace

TEST_F(Registers, Form12LeapFebruaryInDetail)
{
  ASSERT_TRUE(write_form12_register(c.ctx, {month(2024, 2), true}, path(QStringLiteral("AR12.TXT"))));
  EXPECT_TRUE(matches_golden(path(QStringLiteral("AR12.TXT")), QStringLiteral("form12_feb2024_detail.txt")));
  const QStringList lines = file_lines(path(QStringLiteral("AR12.TXT")));
  // 29 day columns numbered 8 to 36, the detail columns 37 to 48.
  const QStringList numbers = lines[24].split(u'|');
  // The line begins with a bar, so the split gives an empty piece first and index n holds the
  // column numbered n. The last of 29 days is 8 + 28 = 36.
  EXPECT_EQ(numbers.value(8).trimmed(), QStringLiteral("8"));
  EXPECT_EQ(numbers.value(36).trimmed(), QStringLiteral("36"));
  EXPECT_EQ(numbers.value(37).trimmed(), QStringLiteral("37"));
  EXPECT_EQ(numbers.value(48).trimmed(), QStringLiteral("48"));
}

TEST_F(Registers, Form12ThirtyOneDaysInDetailAndSummary)
{
  ASSERT_TRUE(write_form12_register(c.ctx, {month(2024, 3), true}, path(QStringLiteral("AR12.TXT"))));
  const QStringList detail = file_lines(path(QStringLiteral("AR12.TXT")));
  // The title, periods and heading take 3 + 15 + 8 = 26 lines, so index 26 is the first worker's
  // first line and 25 is the rule closing the heading.
  const QString worker = detail.value(26);
  // The code cell is five characters wide, so R0000001 is cut to R0000.
  ASSERT_TRUE(worker.startsWith(QStringLiteral("|   1|R0000|")));
  EXPECT_EQ(worker.size(), 247);
  EXPECT_EQ(detail.value(25).size(), 247 - 1); // the rule above: 67 + 93 + 86

  // This replaces the detailed file at the same path; its lines were already read into detail.
  ASSERT_TRUE(write_form12_register(c.ctx, {month(2024, 3), false}, path(QStringLiteral("AR12.TXT"))));
  EXPECT_TRUE(matches_golden(path(QStringLiteral("AR12.TXT")), QStringLiteral("form12_mar2024_summary.txt")));
}

TEST_F(Registers, Form12StartsAPageAfterFourteenWorkersInDetail)
{
  for (int i = 10; i < 25; ++i)
    company.employee({QStringLiteral("P%1").arg(i), QStringLiteral("Page"), std::nullopt, QStringLiteral("Filler")});
  ASSERT_TRUE(write_form12_register(c.ctx, {month(2024, 3), true}, path(QStringLiteral("AR12.TXT"))));
  const QStringList lines = file_lines(path(QStringLiteral("AR12.TXT")));
  QList<int> titles;
  for (int i = 0; i < lines.size(); ++i)
    if (lines[i].trimmed() == QStringLiteral("FORM NO. 12 (RULE NO.78)"))
      titles << i;
  // Title 3 + periods 15 + heading 8, then 14 workers of 3 lines: the 15th starts page 2.
  EXPECT_EQ(titles, (QList<int>{0, 3 + 15 + 8 + 14 * 3}));
}

TEST_F(Registers, Form12ReadsTheMonthInOneQuery)
{
  for (int i = 10; i < 25; ++i)
    company.employee({QStringLiteral("P%1").arg(i), QStringLiteral("Page"), std::nullopt, QStringLiteral("Filler")});
  // Read after the inserts, which make round trips of their own.
  const long long before = c.ctx.CS_BRIMVALETTA.round_trips();
  ASSERT_TRUE(write_form12_register(c.ctx, {month(2024, 3), true}, path(QStringLiteral("AR12.TXT"))));
  // The employees and the month's day rows: not a query per employee and day (17 x 31).
  EXPECT_LE(c.ctx.CS_BRIMVALETTA.round_trips() - before, 2);
}

TEST_F(Registers, Form4April)
{
  using M = StatutoryCompany::Month;
  M r1{QStringLiteral("R0000001"), QDate(2024, 4, 1)};
  r1.wrk = 20;
  r1.wdo = 4;
  r1.lop = 2;
  r1.cl = 1;
  r1.el = 1;
  company.salary(r1);
  M r2{QStringLiteral("R02"), QDate(2024, 4, 1)};
  // April 2024 has four Saturdays and four Sundays, and with 22 days of loss of pay they fill its
  // 30 days.
  r2.wdo = 8;
  r2.lop = 22;
  company.salary(r2);
  company.day(QStringLiteral("R0000001"), QDate(2024, 4, 2), QStringLiteral("CL"), 1, QStringLiteral("09:00"));
  company.day(QStringLiteral("R0000001"), QDate(2024, 4, 3), QStringLiteral("CL"), 2, QStringLiteral("__:__"), QStringLiteral("17:30"));
  company.day(QStringLiteral("R0000001"), QDate(2024, 4, 4), QStringLiteral("WRK"), 0, QStringLiteral("09:00"), QStringLiteral("17:30"));
  c.ctx.mCOMPANY_NAME = QStringLiteral("Test Company");
  ASSERT_TRUE(write_form4_register(c.ctx, month(2024, 4), path(QStringLiteral("ATTANDENCE_REGISTER.TXT"))));
  EXPECT_TRUE(matches_golden(path(QStringLiteral("ATTANDENCE_REGISTER.TXT")), QStringLiteral("form4_apr2024.txt")));
  const QStringList lines = file_lines(path(QStringLiteral("ATTANDENCE_REGISTER.TXT")));
  // 6 fixed columns, 2 per day, the days worked: 67 cells.
  EXPECT_EQ(lines.value(5).split(u'|').size(), 67);
  EXPECT_EQ(lines.value(6).split(u'|').size(), 67);
}

// The month name must have exactly three letters, in either case, and the result is the first of
// that month; other text gives no value. The list of entries begins in January of the given date's
// year, not in April.
TEST(RegisterMonth, ReadsTheEntriesOfTheList)
{
  EXPECT_EQ(register_month(QStringLiteral("Feb-2024")), QDate(2024, 2, 1));
  EXPECT_EQ(register_month(QStringLiteral("feb-2024")), QDate(2024, 2, 1));
  EXPECT_FALSE(register_month(QStringLiteral("Febr-2024")));
  EXPECT_FALSE(register_month(QStringLiteral("Xyz-2024")));
  EXPECT_FALSE(register_month(QString()));
  EXPECT_EQ(register_month_entries(QDate(2025, 3, 15)).first(), QStringLiteral("Jan-2025"));
  EXPECT_EQ(register_month_entries(QDate(2025, 3, 15)).size(), 12);
}
