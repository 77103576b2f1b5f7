/*
 * Exercises the run that turns a period of provident fund contributions into two files, printed
 * cards for the members and a comma-separated data file. The tests start from year(), narrow or
 * shift the request, pass it to run() and read the files back from form3a_card_path() and
 * a3dbf_path(). The choice of members is tested apart from the files, by calling form3a_members()
 * directly.
 */
#include "statutory/form3a_layout.h"
#include "statutory/form3a_run.h"

#include "common/ansi_text.h"
#include "golden_files.h"
#include "statutory_fixture.h"
#include "support/connected_context.h"

#include <QFile>

namespace {

class Form3a : public StatutoryTest {
protected:
  Form3aOutcome run(const Form3aRequest& r) { return write_form3a(c.ctx, r); }
  static Form3aRequest year()
  {
    Form3aRequest r;
    r.from = QDate(2024, 4, 1);
    r.to = QDate(2025, 3, 31);
    return r;
  }
  // A missing or unreadable file gives empty bytes, so the checks on its contents fail instead of
  // crashing.
  static QByteArray bytes(const QString& path)
  {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  static QStringList card_lines() { return file_lines(form3a_card_path()); }
};

TEST_F(Form3a, CardsAndDataFileOfAYearMatchTheirGoldenFiles)
{
  const Form3aOutcome o = run(year());
  ASSERT_EQ(o.result, Form3aResult::Written) << o.message.toStdString();
  EXPECT_EQ(o.cards, 3) << "the casual worker without a deduction has no card";
  EXPECT_TRUE(matches_golden(form3a_card_path(), QStringLiteral("FORM3A.TXT")));
  EXPECT_TRUE(matches_golden(a3dbf_path(), QStringLiteral("A3DBF.TX")));
}

TEST_F(Form3a, LayoutLineCountsAndWidths)
{
  Form3aRequest r = year();
  // The code is given in small letters while the member is listed as E1, so a full card here also
  // shows that case is ignored.
  r.only_ecode = QStringLiteral("e1");
  ASSERT_EQ(run(r).result, Form3aResult::Written);
  const QStringList lines = card_lines();
  ASSERT_EQ(lines.size(), 59) << "9 title, 8 heading, 24 month, arrears, closing, totals, final, 14 certificate";
  struct Row {
    int line;
    int width;
    const char* what;
  };
  const Row rows[] = {
    {10, 98, "first heading ruling"}, {11, 99, "heading"}, {17, 98, "last heading ruling"},
    {18, 99, "month line"}, {19, 106, "ruling under a month line"}, {40, 99, "last month line"}, {41, 106, "last ruling under a month line"},
    {42, 99, "arrears line"}, {43, 99, "closing ruling"}, {44, 99, "totals line"}, {45, 99, "final ruling"},
  };
  for (const Row& row : rows)
    EXPECT_EQ(lines[row.line - 1].size(), row.width) << row.what << ": " << lines[row.line - 1].toStdString();
  EXPECT_EQ(lines[0].at(0), QChar(15)) << "condensed print";
  EXPECT_EQ(lines.last(), QString(QChar(12))) << "the card ends with a form feed";

  // The comma after the final field makes split() return one piece more, holding just the line
  // ends, so 119 pieces stand for 118 fields.
  const QStringList fields = from_ansi(bytes(a3dbf_path())).split(u',');
  EXPECT_EQ(fields.size() - 1, 118) << "70 + 4 x 12 fields, each followed by a comma";
  EXPECT_TRUE(bytes(a3dbf_path()).endsWith(",\r\n\r\n"));
}

TEST_F(Form3a, PeriodsOfDifferentLengths)
{
  struct Case {
    const char* label;
    QDate from, to;
    Form3aResult result;
    int lines_per_card;
  };
  // A card is 35 lines plus two per month: 35 + 2 x 13 = 61 for thirteen months, and 59 for the
  // twelve tested above. A To date in the month just before From gives zero months and is still
  // written; one a year earlier is refused.
  const Case cases[] = {
    {"thirteen months", QDate(2024, 4, 1), QDate(2025, 4, 30), Form3aResult::Written, 61},
    {"the same year: no month lines", QDate(2024, 4, 1), QDate(2024, 3, 31), Form3aResult::Written, 35},
    {"To before From", QDate(2024, 4, 1), QDate(2023, 3, 31), Form3aResult::DateWrong, 0},
  };
  for (const Case& k : cases) {
    // The last case checks that no card file exists, which would fail on the file left by the case
    // before.
    QFile::remove(form3a_card_path());
    Form3aRequest r = year();
    r.from = k.from;
    r.to = k.to;
    r.only_ecode = QStringLiteral("E1");
    const Form3aOutcome o = run(r);
    EXPECT_EQ(o.result, k.result) << k.label;
    if (k.result == Form3aResult::DateWrong) {
      EXPECT_EQ(o.message, QStringLiteral("DATE IS WRONG"));
      EXPECT_FALSE(QFile::exists(form3a_card_path())) << "nothing is written";
      continue;
    }
    EXPECT_EQ(card_lines().size(), k.lines_per_card) << k.label;
  }
}

TEST_F(Form3a, WithoutAnEpfHeadInTheWorkMonthNothingIsWritten)
{
  // Moves the start of the EPF head to 2099, so none is in force in the work month and the run has
  // to stop before it writes.
  c.ctx.CS_BRIMVALETTA.exec(QStringLiteral("UPDATE pay_salary_structure SET wef = '20990101' WHERE description = 'EPF'"));
  const Form3aOutcome o = run(year());
  EXPECT_EQ(o.result, Form3aResult::NoEpfHead);
  EXPECT_FALSE(QFile::exists(form3a_card_path()));
}

TEST_F(Form3a, TheChosenEmployeeAndTheListsNarrowTheMembers)
{
  struct Case {
    const char* label;
    QString ecode;
    QStringList departments;
    QStringList expected;
  };
  // An empty code or an empty department list sets no limit. The expected codes are compared in
  // order, so the sorting is checked as well.
  const Case cases[] = {
    {"everyone with a deduction, by name", {}, {}, {"E1", "E2", "E3"}},
    {"one code", QStringLiteral("E2"), {}, {"E2"}},
    {"a code typed as data stays data", QStringLiteral("E1' OR '1'='1"), {}, {}},
    {"a department", {}, {QStringLiteral("Accounts")}, {"E1", "E3"}},
  };
  for (const Case& k : cases) {
    Form3aRequest r = year();
    r.only_ecode = k.ecode;
    r.filter.departments = k.departments;
    QStringList codes;
    for (const StatutoryMember& m : form3a_members(c.ctx.CS_BRIMVALETTA, 1, r, QStringLiteral("epf")))
      codes << m.ecode;
    EXPECT_EQ(codes, k.expected) << k.label;
  }
}

} // namespace

namespace {

TEST_F(Form3a, EveryArrearOfAMonthIsALineOfItsOwnAndCountsInTheTotals)
{
  // A leave arrear beside E3's salary arrear of September: both are lines of October.
  ReturnsCompany::salary_row(conn(), QStringLiteral("E3"), QDate(2024, 9, 1), 1000, 120, 12, QStringLiteral("L"));
  Form3aRequest r = year();
  r.only_ecode = QStringLiteral("E3");
  ASSERT_EQ(run(r).result, Form3aResult::Written);
  const QStringList lines = card_lines();
  const qsizetype arrears = lines.indexOf(QStringLiteral("ARREARS :|         |         |         |         |         |               | EPF A/c No.1 and     |"));
  ASSERT_GT(arrears, 0);
  // The two arrears follow the caption line, then comes the closing ruling, so the totals stand
  // four lines down. The worker's total there is 9 x 1800 + 120 + 360 = 16680. In both arrear
  // lines the two columns after the deduction add up to it, as 37 + 83 = 120.
  EXPECT_EQ(lines[arrears + 1], QStringLiteral("Oct.2024 |  1000.00|   120.00|    37.00|    83.00|         |               | Pension Fund A/c     |"));
  EXPECT_EQ(lines[arrears + 2], QStringLiteral("Oct.2024 |  3000.00|   360.00|   110.00|   250.00|         |               |                      |"));
  // Worker's shares: nine months of 1800 and both arrears' deductions.
  EXPECT_EQ(lines[arrears + 4], QStringLiteral("TOTAL :  |112000.00| 16680.00|  4107.00|  9333.00|         |               |                      |"));
}

} // namespace
