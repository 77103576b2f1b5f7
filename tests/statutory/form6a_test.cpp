/*
 * Checks the paged statement that lists an establishment's members with their contributions for a
 * period. The tests build a request with year(), let write_form6a() write the file and read it
 * back through lines(). The helpers form6a_months() and statement_wage() are also called directly
 * with small tables of cases. The company data brings three members into the statement, and
 * more_members() adds others to fill pages.
 */
#include "statutory/form6a_statement.h"
#include "statutory/pf_rules.h"

#include "common/ansi_text.h"
#include "golden_files.h"
#include "statutory_fixture.h"
#include "support/connected_context.h"

#include <QFile>

namespace {

class Form6a : public StatutoryTest {
protected:
  static Form6aRequest year()
  {
    Form6aRequest r;
    r.from = QDate(2024, 4, 1);
    r.to = QDate(2025, 3, 31);
    r.establishment = QStringLiteral("MH/BAN/123");
    return r;
  }
  static QStringList lines() { return file_lines(form6a_path()); }
  // Members E5, E6, ... with one contribution each in May 2024.
  void more_members(int count)
  {
    // Codes begin at E5 to keep clear of the company's own members. The pfno is 2002 followed by i
    // padded to four digits, so no two are alike: the first is E5 with 20020000.
    for (int i = 0; i < count; ++i) {
      const QString code = QStringLiteral("E%1").arg(i + 5);
      c.ctx.CS_BRIMVALETTA.exec(QStringLiteral("INSERT INTO employee_master (company, ecode, fname, lname, pfno, pfpcnt, edoj) "
                                               "VALUES (1, $1, 'Member', $1, $2, 12, '20200101')"),
                                {Value(code), Value(QStringLiteral("2002%1").arg(i, 4, 10, QChar(u'0')))});
      ReturnsCompany::salary_row(c.ctx.CS_BRIMVALETTA, code, QDate(2024, 5, 1), 1000, 120, 12);
    }
  }
};

TEST_F(Form6a, TheStatementOfAYearMatchesItsGoldenFile)
{
  const Form6aOutcome o = write_form6a(c.ctx, year());
  ASSERT_EQ(o.result, Form6aResult::Written) << o.message.toStdString();
  EXPECT_EQ(o.members, 3);
  EXPECT_TRUE(matches_golden(form6a_path(), QStringLiteral("FORM6A.TXT")));
}

TEST_F(Form6a, PagesHoldFortyThreeMembersEachWithTheirOwnTotals)
{
  struct Case {
    int members;
    int pages;
  };
  // Both counts give two pages. With 44 the last member spills over; with exactly 43 a second page
  // is still opened, holding the header and totals but no member.
  for (const Case& k : {Case{44, 2}, Case{43, 2}}) {
    QFile::remove(form6a_path());
    // The pattern matches E5 to E99, so the members added for the case before go and the company's
    // own stay. Otherwise the next inserts would bring the same codes again.
    c.ctx.CS_BRIMVALETTA.exec(QStringLiteral("DELETE FROM employee_salary WHERE ecode ~ '^E([5-9]|[1-9][0-9])$'"));
    c.ctx.CS_BRIMVALETTA.exec(QStringLiteral("DELETE FROM employee_master WHERE ecode ~ '^E([5-9]|[1-9][0-9])$'"));
    more_members(k.members - 3);
    const Form6aOutcome o = write_form6a(c.ctx, year());
    EXPECT_EQ(o.members, k.members);
    EXPECT_EQ(o.pages, k.pages);
    const QStringList l = lines();
    // Page 1: 18 header lines, 43 member lines, its totals; page 2's header follows directly.
    ASSERT_GE(l.size(), 18 + 43 + 1 + 18) << k.members;
    // Index 18 + 42 is the 43rd member after 18 header lines; the totals and the first header line
    // of page 2 take the next two.
    EXPECT_TRUE(l[18 + 42].startsWith(QStringLiteral(" 43|"))) << l[18 + 42].toStdString();
    EXPECT_TRUE(l[18 + 43].startsWith(QStringLiteral("   |TOTAL"))) << l[18 + 43].toStdString();
    EXPECT_TRUE(l[18 + 44].endsWith(QStringLiteral("PAGE NO:2"))) << l[18 + 44].toStdString();
    const QStringList rest = l.mid(18 + 44 + 18);
    if (k.members == 44) {
      // What is left after the header of page 2 has the member at index 0 and the totals at index
      // 2, with one line between. Without a member the totals move up to index 1.
      ASSERT_EQ(rest.size(), 4);
      EXPECT_TRUE(rest[0].startsWith(QStringLiteral(" 44|")));
      // The last page's totals are the one member's: 1000 limited wage, 120, 37 and 83.
      EXPECT_EQ(rest[2], QStringLiteral("   |TOTAL         |                                |                1000.00|   120.00|    37.00|    83.00|   120.00|       |            |"));
    } else {
      ASSERT_EQ(rest.size(), 3);
      // A zero is the dash mark after half the width, 11.5 rounded to the even 12.
      EXPECT_EQ(rest[1], QStringLiteral("   |TOTAL         |                                |            -          |    -    |    -    |    -    |    -    |       |            |"));
    }
  }
  // A second run numbers its pages and members from 1 again.
  write_form6a(c.ctx, year());
  EXPECT_TRUE(lines().first().endsWith(QStringLiteral("PAGE NO:1")));
  EXPECT_TRUE(lines()[18].startsWith(QStringLiteral("  1|")));
}

TEST_F(Form6a, WageMonthsOfAPeriod)
{
  struct Case {
    const char* label;
    QDate from, to;
    QDate first;
    int count;
  };
  // The first wage month lies one month before From, so April 2023 to March 2024 covers the wages
  // of March to February, twelve months. A To date in the month before From counts zero months,
  // which write_form6a() refuses below, while form 3A accepts those same two dates.
  const Case cases[] = {
    {"April to March", QDate(2023, 4, 1), QDate(2024, 3, 31), QDate(2023, 3, 1), 12},
    {"April to April", QDate(2024, 4, 1), QDate(2024, 4, 30), QDate(2024, 3, 1), 1},
    {"April to the March before", QDate(2024, 4, 1), QDate(2024, 3, 31), QDate(2024, 3, 1), 0},
  };
  for (const Case& k : cases) {
    Form6aRequest r;
    r.from = k.from;
    r.to = k.to;
    const Form6aMonths m = form6a_months(r);
    EXPECT_EQ(m.first, k.first) << k.label;
    EXPECT_EQ(m.count, k.count) << k.label;
  }
  Form6aRequest wrong = year();
  wrong.to = QDate(2024, 3, 31);
  const Form6aOutcome o = write_form6a(c.ctx, wrong);
  EXPECT_EQ(o.result, Form6aResult::DateWrong);
  EXPECT_EQ(o.message, QStringLiteral("Please check ur date You've been selected incorrectly"));
  EXPECT_FALSE(QFile::exists(form6a_path()));
}

TEST_F(Form6a, StatementWageFollowsTheCeilingAndTheEmployersRate)
{
  struct Case {
    const char* label;
    std::optional<double> ceiling;
    double employer_rate;
    double wages;
    double expected;
  };
  // A ceiling of 1, or none stored, limits the wage to 15000 and rounds it to a whole number,
  // 9000.5 to 9001. With a stored 0 the employer's rate decides: at rate 0 the statement shows the
  // limit itself, even for a wage of 9000, and at 12 it shows the full wage.
  const Case cases[] = {
    {"ceiling set, above the limit", 1, 0, 21000, 15000},
    {"ceiling set, below the limit", 1, 0, 9000.5, 9001},
    {"no ceiling setting counts as set", std::nullopt, 0, 21000, 15000},
    {"no ceiling, no employer rate: the limit", 0, 0, 9000, 15000},
    {"no ceiling, an employer rate: the wage", 0, 12, 21000, 21000},
  };
  for (const Case& k : cases) {
    PfGroup g;
    g.pfceling = k.ceiling;
    g.pf_emplr_pcnt = k.employer_rate;
    g.wages = k.wages;
    EXPECT_EQ(statement_wage(g, 15000), k.expected) << k.label;
  }
}

TEST_F(Form6a, ACodeOfDigitsIsPrintedRightAligned)
{
  Form6aRequest r = year();
  r.establishment = QStringLiteral("12345");
  write_form6a(c.ctx, r);
  EXPECT_TRUE(lines()[7].contains(QStringLiteral("Code No of the Establishment :          12345No. of members")))
    << lines()[7].toStdString();
}

} // namespace
