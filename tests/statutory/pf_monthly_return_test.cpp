/*
 * Checks the monthly provident fund return in its two forms, the text file and the workbook. The
 * tests write the return of a month from the fixture's employees and read the result back, either
 * whole against a golden file or split into lines and cells. Some first change employee rows, or
 * move the whole company to a number above 8000, where the same call produces the NAPSA return.
 */
#include "statutory/pf_monthly_return.h"

#include "common/ansi_text.h"
#include "golden_files.h"
#include "reports/workbook_reader.h"
#include "statutory_fixture.h"
#include "support/connected_context.h"

#include <QFile>
#include <QJsonObject>

namespace {

class PfMonthlyReturn : public StatutoryTest {
protected:
  QStringList lines(const QDate& month) { return file_lines(pf_return_path(c.ctx.mCOMPANY_NUMBER, month)); }
  // Moves the rows of company 1 and the number in the context together; with only one of them
  // changed, the return would look for a company that has no rows. The table name is put into the
  // text because a bound parameter can stand only for a value.
  void to_company(int number)
  {
    for (const char* table : {"brimvaletta", "employee_master", "employee_salary", "pay_salary_structure"})
      c.ctx.CS_BRIMVALETTA.exec(QStringLiteral("UPDATE %1 SET company = $1 WHERE company = 1").arg(QString::fromLatin1(table)),
                                {Value(number)});
    c.ctx.mCOMPANY_NUMBER = number;
  }
};

TEST_F(PfMonthlyReturn, TheReturnOfAMonthMatchesItsGoldenFile)
{
  // September 2024: E1 above the wage limit, E2, and E3 with a regular row at a voluntary 15 % and
  // an arrear at 12 %, one line each.
  const PfReturnOutcome o = write_pf_return(c.ctx, QDate(2024, 9, 1), {});
  ASSERT_EQ(o.result, PfReturnResult::Written) << o.message.toStdString();
  // Lines are counted, not persons: E1, E2 and E3 twice make 4.
  EXPECT_EQ(o.members, 4);
  EXPECT_EQ(pf_return_path(1, QDate(2024, 9, 1)), home.filePath(QStringLiteral("REPORTS/PFSep-2024.CSV")));
  EXPECT_TRUE(matches_golden(pf_return_path(1, QDate(2024, 9, 1)), QStringLiteral("PFSep-2024.CSV")));
}

TEST_F(PfMonthlyReturn, WhoIsListedInAMonth)
{
  struct Case {
    const char* label;
    QDate month;
    QStringList uans;
  };
  // E3 now joins on 1 November, so October leaves him out and November lists him. E2, who leaves
  // on 1 October, is the opposite: still in October, gone in November.
  c.ctx.CS_BRIMVALETTA.exec(QStringLiteral("UPDATE employee_master SET edoj = '20241101' WHERE ecode = 'E3'"));
  const Case cases[] = {
    {"left on the month's first day: listed", QDate(2024, 10, 1), {"100200300401", "100200300402"}},
    {"joins on the next month's first day: not listed", QDate(2024, 10, 1), {"100200300401", "100200300402"}},
    {"left before the month: not listed", QDate(2024, 11, 1), {"100200300401", "100200300403"}},
  };
  for (const Case& k : cases) {
    ASSERT_EQ(write_pf_return(c.ctx, k.month, {}).result, PfReturnResult::Written) << k.label;
    QStringList uans;
    // The heading line is skipped; the first column then loses its leading quote and its padding,
    // which leaves the bare number.
    for (const QString& line : lines(k.month).mid(1))
      uans << line.section(u'|', 0, 0).mid(1).trimmed();
    EXPECT_EQ(uans, k.uans) << k.label;
  }
}

// A provident fund number is a code: "04E002" (a text a number reader takes for 4 x 10^2) and
// "0417" are printed as typed, not as 400 and 417.
TEST_F(PfMonthlyReturn, APfNumberIsPrintedAsTyped)
{
  conn().exec(QStringLiteral("UPDATE employee_master SET pfno = '04E002' WHERE ecode = 'E1'"));
  conn().exec(QStringLiteral("UPDATE employee_master SET pfno = '0417' WHERE ecode = 'E2'"));
  ASSERT_EQ(write_pf_return(c.ctx, QDate(2024, 9, 1), {}).result, PfReturnResult::Written);
  QStringList numbers;
  for (const QString& line : lines(QDate(2024, 9, 1)).mid(1))
    numbers << line.section(u'|', 0, 0);
  // The lines are in order of the number as text, so E2's 0417 comes before E1's 04E002. These two
  // are padded on the right, the twelve-digit numbers on the left, to the same width.
  EXPECT_EQ(numbers, (QStringList{QStringLiteral("'0417           "), QStringLiteral("'04E002         "),
                                  QStringLiteral("'   100200300403"), QStringLiteral("'   100200300403")}));
}

TEST_F(PfMonthlyReturn, WithoutMembersNothingIsExportedAndTheUserIsTold)
{
  const PfReturnOutcome o = pf_return_excel(c.ctx, QDate(2023, 1, 1), {});
  EXPECT_EQ(o.result, PfReturnResult::NoMembers);
  EXPECT_EQ(o.message, QStringLiteral("No Members found for the month of Jan-2023"));
  EXPECT_FALSE(QFile::exists(pf_return_path(1, QDate(2023, 1, 1))));
  EXPECT_TRUE(c.desktop->calls.isEmpty()) << "no workbook is opened";
}

TEST_F(PfMonthlyReturn, TheWorkbookComputesCappedWagesAndContributions)
{
  ASSERT_EQ(pf_return_excel(c.ctx, QDate(2024, 9, 1), {}).result, PfReturnResult::Written);
  const QString book = home.filePath(QStringLiteral("REPORTS/PFSep-2024.xlsx"));
  ASSERT_TRUE(QFile::exists(book));
  const QJsonObject cells = sheet_named(read_workbook(book), QStringLiteral("PF Sep 2024")).value(QStringLiteral("cells")).toObject();
  auto value = [&](const char* at) { return cells.value(QString::fromLatin1(at)).toObject().value(QStringLiteral("value")); };
  EXPECT_EQ(value("A1").toString(), QStringLiteral("UAN"));
  EXPECT_EQ(value("A2").toString(), QStringLiteral("   100200300401")) << "the UAN stays text";
  EXPECT_EQ(value("D2").toDouble(), 20000);
  // The reader gives a formula as its text, so the formulas are compared, not their results.
  EXPECT_EQ(value("E2").toString(), QStringLiteral("=IF(D2 >15000,15000,D2)"));
  EXPECT_EQ(value("F3").toString(), QStringLiteral("=IF(E3 >15000,15000,E3)"));
  // Column H works on the capped wages: the 20000 of D2 becomes 15000 in E2, and 8.33 % of that is
  // 1249.5, rounded to 1250. G4 and G5 below take the uncapped wages of column D.
  EXPECT_EQ(value("H2").toString(), QStringLiteral("=ROUND(E2*8.33/100,0)"));
  EXPECT_EQ(value("I4").toString(), QStringLiteral("=G4-H4"));
  // E3's arrear at 12 % and regular row at a voluntary 15 %: each is remitted at its own rate.
  EXPECT_EQ(value("G4").toString(), QStringLiteral("=ROUND(D4*12/100,0)"));
  EXPECT_EQ(value("G5").toString(), QStringLiteral("=ROUND(D5*15/100,0)"));
}

TEST_F(PfMonthlyReturn, TheNapsaReturnAboveEightThousand)
{
  // Any fixture row still under company 1 would be missing from the return, so the move comes
  // before the write.
  to_company(8005);
  const PfReturnOutcome o = write_pf_return(c.ctx, QDate(2024, 9, 1), {});
  ASSERT_EQ(o.result, PfReturnResult::Written) << o.message.toStdString();
  EXPECT_EQ(pf_return_title(8005, QDate(2024, 9, 1)), QStringLiteral("NAPSA Sep 2024Final"));
  EXPECT_TRUE(matches_golden(pf_return_path(8005, QDate(2024, 9, 1)), QStringLiteral("NAPSASep-2024.CSV")));
}

} // namespace
