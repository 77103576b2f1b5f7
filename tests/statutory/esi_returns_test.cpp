/*
 * Checks the ESI documents from the data to the finished file: a case changes the fixture's rows
 * where it needs to, runs a writer into the test's own folder and reads the result back. Whole
 * layouts are compared with golden files, while page breaks, totals and single cells are worked
 * out by hand beside the check. Each TEST_F case gets a newly built fixture, so rows added or
 * deleted in one don't reach the next, but within a case they must be in place before the writer
 * runs. Rules that need no data, such as rounding and month counting, are plain TEST cases.
 */
#include "esi_fixture.h"

#include "db/catalog.h"
#include "reports/workbook_reader.h"
#include "statutory/esi_ereturn.h"
#include "statutory/esi_form6a.h"
#include "statutory/esi_form7.h"
#include "statutory/esi_statement.h"
#include "statutory/statutory_period.h"

#include <QJsonArray>
#include <QJsonObject>

#include <functional>

namespace {

// Covers the fixture's whole period for company 1. The empty braces are the choice of departments
// and classes, which then narrows nothing; a case that wants fewer employees sets choice on the
// returned options.
EsiForm6AOptions form6a(const QString& sequence, const QString& formula)
{
  return {1, QDate(2024, 4, 1), QDate(2024, 9, 30), sequence, {}, formula};
}

// The statement covers one month, April 2024 unless the case sets month on the returned options.
EsiStatementOptions statement(EsiStatementOrder order, const QString& formula)
{
  EsiStatementOptions o;
  o.company = 1;
  o.company_name = QStringLiteral("Test Company");
  o.company_address = QStringLiteral("12 Mill Road, Bengaluru");
  o.month = QDate(2024, 4, 1);
  o.order = order;
  o.wage_formula = formula;
  return o;
}

int count_starting(const QStringList& lines, const QString& start)
{
  return static_cast<int>(std::count_if(lines.begin(), lines.end(), [&](const QString& l) { return l.startsWith(start); }));
}

} // namespace

TEST(EsiEmployerShare, FollowsTheRateWithItsRounding)
{
  // The share is rounded after 0.49 is added, so nearly any fraction of a rupee goes up: 10010 at
  // 4.75 % is 475.475, plus 0.49 is 475.965, which gives 476. An exact 475 becomes 475.49 and
  // stays 475.
  const struct {
    double wages;
    double percent;
    double share;
  } cases[] = {{10000, 4.75, 475}, {10010, 4.75, 476}, {21000, 4.75, 998}, {0, 4.75, 0},
               {316, 4.75, 16} /* 15.01 + 0.49 is a half: to the even 16 */, {10000, 3.25, 325}};
  for (const auto& c : cases)
    EXPECT_EQ(employer_esi_share(c.wages, c.percent), c.share) << c.wages << " at " << c.percent;
}

TEST_F(EsiReturns, EmployerRateIsACompanySettingWithItsDefault)
{
  // The fixture sets no rate for the company, so the first reading must come from the default; the
  // second shows that a stored rate replaces it.
  EXPECT_EQ(employer_esi_percent(conn(), 1), kDefaultEmployerEsiPercent);
  conn().exec(QStringLiteral("UPDATE brimvaletta SET employer_esi_pcnt = 3.25 WHERE company = 1"));
  EXPECT_EQ(employer_esi_percent(conn(), 1), 3.25);
}

TEST_F(EsiReturns, WageFormulaIsTheCompanysHeadInForce)
{
  // A second company's ESI head, in force over the same dates, would show up in company 1's
  // formula if the lookup forgot the company.
  conn().exec(QStringLiteral("INSERT INTO pay_salary_structure (company, wef, wet, tp, description, variable, calcval) "
                             "VALUES (2, '20200101', '20781231', 'D', 'ESI', 1, 'OTHER_COMPANY')"));
  EXPECT_EQ(esi_wage_formula(conn(), 1, QDate(2024, 6, 15)), QStringLiteral("COALESCE(BASIC,0)+COALESCE(HRA,0)"));
  EXPECT_EQ(esi_head_formula(conn(), 2), QStringLiteral("OTHER_COMPANY"));
  // No head at all (company 3) and a month before the head came into force (2019) both give an
  // empty formula, not an error.
  EXPECT_TRUE(esi_wage_formula(conn(), 3, QDate(2024, 6, 15)).isEmpty());
  EXPECT_TRUE(esi_wage_formula(conn(), 1, QDate(2019, 6, 15)).isEmpty());
}

TEST_F(EsiReturns, SelectionIsBoundNotSpliced)
{
  // The company is already in the list as $1, so class_conditions must number its own placeholder
  // from the list's length and append the department as $2. It has to run before the statement,
  // which uses both the text and the extended list.
  QList<Value> params{Value(1)};
  const ClassFilter choice{{QStringLiteral("ADMIN'); DROP TABLE employee_master; --")}, {}, {}, {}};
  const QString conditions = class_conditions(choice, params);
  EXPECT_EQ(conditions, QStringLiteral(" AND edepartment IN ($2)"));
  const db::Result r =
    conn().exec(QStringLiteral("SELECT count(*) FROM employee_master WHERE company = $1") + conditions, params);
  // The whole string, quote and all, is compared as a department name. No employee has such a
  // department, hence the count of 0, and the table is still there afterwards.
  EXPECT_EQ(r.value(0, 0).toInt(), 0);
  EXPECT_TRUE(db::catalog::table_exists(conn(), QStringLiteral("employee_master")));
}

TEST_F(EsiReturns, Form6AByDepartment)
{
  ASSERT_TRUE(write_esi_form6a(c.ctx, form6a(kEsiSequenceDepartment, formula()), path(QStringLiteral("PEV.TXT"))));
  EXPECT_TRUE(matches_golden(path(QStringLiteral("PEV.TXT")), QStringLiteral("esi_form6a_department.txt")));
}

TEST_F(EsiReturns, Form6AByNumberNarrowedToADepartment)
{
  // Of the fixture's employees only E03 and E04 are in STORES, so the golden file shows the filter
  // working together with the order by number.
  EsiForm6AOptions o = form6a(kEsiSequenceNumber, formula());
  o.choice.departments = {QStringLiteral("STORES")};
  ASSERT_TRUE(write_esi_form6a(c.ctx, o, path(QStringLiteral("PEV.TXT"))));
  EXPECT_TRUE(matches_golden(path(QStringLiteral("PEV.TXT")), QStringLiteral("esi_form6a_stores.txt")));
}

TEST_F(EsiReturns, Form6APageAndDepartmentTotalsKeepTheirOwnSums)
{
  // 50 more ADMIN employees at 10000 (ESI 75) fill the first page: the page total covers the page,
  // the department total the whole department.
  for (int i = 10; i < 60; ++i) {
    // Counting from 10 to 59 keeps every code and insurance number the same length, so they sort
    // as text in the order of their numbers.
    const QString code = QStringLiteral("F%1").arg(i);
    company.employee({code, QStringLiteral("Page"), std::nullopt, QStringLiteral("Filler"), QStringLiteral("33000000%1").arg(i)});
    company.salary({code, QDate(2024, 4, 1), QStringLiteral("A"), 10000, 0, 75, 30});
  }
  ASSERT_TRUE(write_esi_form6a(c.ctx, form6a(kEsiSequenceDepartment, formula()), path(QStringLiteral("PEV.TXT"))));
  const QStringList lines = file_lines(path(QStringLiteral("PEV.TXT")));
  // Page 1 holds E01 with 60000, E02 with 6 x 10010 = 60060 and 45 fillers with 450000, in all
  // 570060; its ESI is 450 + 456 + 3375 = 4281. The five fillers on page 2 bring ADMIN to 620060
  // and 4656. E03 adds 4 x 21000 = 84000, and the arrears of E01 (500 + 300) and E04 add 800 each,
  // which makes 705660.
  QStringList totals;
  // Cuts the total rows at fixed columns: the label from 1, the wages from 68 and the contribution
  // from 82, leaving out the character between the fields. A change of the column widths in the
  // form has to be followed here.
  for (const QString& l : lines)
    if (l.startsWith(QLatin1String("|PAGE TOTAL")) || l.startsWith(QLatin1String("|DEPARTMENT TOTAL"))
        || l.startsWith(QLatin1String("|GRANT TOTAL")))
      totals << l.mid(1, 66).trimmed() + u' ' + l.mid(68, 13).trimmed() + u' ' + l.mid(82, 13).trimmed();
  // Page 1 takes 47 ADMIN lines after the heading (12 + 2 + 47 = 61 lines): E01 and E02 (six
  // months each) and 45 fillers; ADMIN's other five fillers go on page 2. Then STORES (E03), and
  // the arrears pass's ADMIN (E01) and STORES (E04) lines.
  EXPECT_EQ(totals, (QStringList{QStringLiteral("PAGE TOTAL 570060.00 4281.00"),
                                 QStringLiteral("DEPARTMENT TOTAL: 620060.00 4656.00"),
                                 QStringLiteral("DEPARTMENT TOTAL: 84000.00 632.00"),
                                 QStringLiteral("DEPARTMENT TOTAL: 800.00 6.00"),
                                 QStringLiteral("DEPARTMENT TOTAL: 800.00 6.00"),
                                 QStringLiteral("GRANT TOTAL: 705660.00 5300.00")}));
  // The heading is printed once a page, so counting it counts the pages.
  EXPECT_EQ(count_starting(lines, QString(75, u' ') + QStringLiteral("Employer's Code No")), 2);
}

TEST_F(EsiReturns, Form6AWithoutEmployees)
{
  conn().exec(QStringLiteral("DELETE FROM employee_master"));
  ASSERT_TRUE(write_esi_form6a(c.ctx, form6a(kEsiSequenceDepartment, formula()), path(QStringLiteral("PEV.TXT"))));
  const QStringList lines = file_lines(path(QStringLiteral("PEV.TXT")));
  // An empty selection still writes a form with its heading and totals. The exact size is asserted
  // first because the next checks index the last two lines.
  ASSERT_EQ(lines.size(), 15);
  EXPECT_EQ(lines[13].left(11), QStringLiteral("|PAGE TOTAL"));
  EXPECT_EQ(lines[14].left(13), QStringLiteral("|GRANT TOTAL:"));
}

TEST_F(EsiReturns, Form7SixMonths)
{
  // Unlike Form 6A, the register takes the head's formula without a date.
  const EsiForm7Options o{1, QDate(2024, 4, 1), QDate(2024, 9, 30), QStringLiteral("ESI NO"), {},
                          esi_head_formula(conn(), 1)};
  ASSERT_TRUE(write_esi_form7(c.ctx, o, path(QStringLiteral("FORM7REPORT.TXT"))));
  EXPECT_TRUE(matches_golden(path(QStringLiteral("FORM7REPORT.TXT")), QStringLiteral("esi_form7_six_months.txt")));
  const QStringList lines = file_lines(path(QStringLiteral("FORM7REPORT.TXT")));
  EXPECT_EQ(lines[2], QString(240, u'-'));
  EXPECT_EQ(lines.last(), QString(240, u'-'));
  // The line of column numbers has 7 columns before the months, 18 for the six months and 4 after
  // them. Part i of the split holds number i + 1, so the parts checked are the edges of the
  // groups: 7 and 24 for the months, 25 and 28 for the closing columns.
  const QStringList numbers = lines[9].split(u'|');
  ASSERT_EQ(numbers.size(), 7 + 18 + 4);
  EXPECT_EQ(numbers[7].trimmed(), QStringLiteral("8"));
  EXPECT_EQ(numbers[24].trimmed(), QStringLiteral("25"));
  EXPECT_EQ(numbers[25].trimmed(), QStringLiteral("26"));
  EXPECT_EQ(numbers[28].trimmed(), QStringLiteral("29"));
}

// E03's June is not computed since its data last changed: every ESI return leaves it out and says
// so. E03's regular rows of April to July pay 20000 + 1000 of wages a month, ESI 158: the period
// April to September then counts 3 x 21000 = 63000, and the June statement has no line for E03.
TEST_F(EsiReturns, AMonthNotComputedIsLeftOutAndSaid)
{
  // Only the flag changes; June's amounts stay in the row, so a writer that ignored the flag would
  // still count them and show 84000.
  conn().exec(QStringLiteral("UPDATE employee_salary SET calculated = 0 WHERE company = 1 AND ecode = 'E03' "
                             "AND mth = '20240601'"));
  const EsiForm6AOptions half_year = form6a(kEsiSequenceNumber, formula());
  const EsiForm7Options register_options{1,  QDate(2024, 4, 1),          QDate(2024, 9, 30), QStringLiteral("ESI NO"),
                                         {}, esi_head_formula(conn(), 1)};
  EsiStatementOptions june = statement(EsiStatementOrder::EsiNumber, formula());
  june.month = QDate(2024, 6, 1);
  // The writers capture the options by reference, so the options are declared before the table and
  // outlive the loop.
  const struct {
    const char* document;
    std::function<bool(const QString&)> write;
    const char* e03_line; // what E03's line shows, or nothing when it has none
  } cases[] = {
    {"ESI statement", [&](const QString& p) { return write_esi_statement(c.ctx, june, p); }, nullptr},
    {"ESI Form 6A return", [&](const QString& p) { return write_esi_form6a(c.ctx, half_year, p); }, "     63000.00|"},
    {"ESI Form 7 register", [&](const QString& p) { return write_esi_form7(c.ctx, register_options, p); }, "|  63000|"},
  };
  for (const auto& k : cases) {
    // The messages pile up over the loop. Remembering how many there were lets the last check see
    // this document's alone, and exactly one of them.
    const int asked = static_cast<int>(c.ui->texts().size());
    // The three documents share one file name, so each writer must replace the file: were Form 7
    // appended to Form 6A, E03 would be found twice.
    const QString file = path(QStringLiteral("RETURN.TXT"));
    ASSERT_TRUE(k.write(file)) << k.document;
    const QStringList e03 = file_lines(file).filter(QStringLiteral("1100000003"));
    if (k.e03_line) {
      ASSERT_EQ(e03.size(), 1) << k.document;
      EXPECT_TRUE(e03[0].contains(QLatin1String(k.e03_line))) << k.document << ": " << e03[0].toStdString();
    } else {
      EXPECT_TRUE(e03.isEmpty()) << k.document;
    }
    EXPECT_EQ(c.ui->texts().mid(asked),
              QStringList{QStringLiteral("The salary of E03 for June 2024 is not computed since its data last changed: "
                                         "it is left out of the %1. The Salary Slip run computes it.")
                            .arg(QLatin1String(k.document))});
  }
}

TEST(MonthsSpanned, CountsTheFirstAndTheLastMonth)
{
  // The days don't count, only the months: April to September is 9 - 4 + 1 = 6, and an end earlier
  // within the same month still gives 1.
  EXPECT_EQ(months_spanned(QDate(2024, 4, 20), QDate(2024, 9, 1)), 6);
  EXPECT_EQ(months_spanned(QDate(2024, 4, 20), QDate(2024, 4, 1)), 1);
  // Across a year's end the years count as twelve months: 12 + 2 - 11 + 1 = 4.
  EXPECT_EQ(months_spanned(QDate(2024, 11, 1), QDate(2025, 2, 1)), 4);
  // A period that ends in an earlier month gives zero or less, which sets it apart from a valid
  // one.
  EXPECT_LE(months_spanned(QDate(2024, 5, 1), QDate(2024, 4, 30)), 0);
}

TEST_F(EsiReturns, StatementByDepartment)
{
  ASSERT_TRUE(write_esi_statement(c.ctx, statement(EsiStatementOrder::Department, formula()), path(QStringLiteral("ESIREPORT.TXT"))));
  EXPECT_TRUE(matches_golden(path(QStringLiteral("ESIREPORT.TXT")), QStringLiteral("esi_statement_department.txt")));
  // The first page starts without a form feed; condensed print comes first.
  EXPECT_EQ(file_bytes(path(QStringLiteral("ESIREPORT.TXT"))).at(0), '\x0f');
}

TEST_F(EsiReturns, StatementPageBreakByEsiNumber)
{
  // With the fixture's E01, E02 and E03 these make the 53 employees with April rows; E04 has a row
  // in May only.
  for (int i = 10; i < 60; ++i) {
    const QString code = QStringLiteral("F%1").arg(i);
    company.employee({code, QStringLiteral("Page"), std::nullopt, QStringLiteral("Filler"), QStringLiteral("33000000%1").arg(i)});
    company.salary({code, QDate(2024, 4, 1), QStringLiteral("A"), 10000, 0, 75, 30});
  }
  ASSERT_TRUE(write_esi_statement(c.ctx, statement(EsiStatementOrder::EsiNumber, formula()), path(QStringLiteral("ESIREPORT.TXT"))));
  const QStringList lines = file_lines(path(QStringLiteral("ESIREPORT.TXT")));
  // 53 lines with April rows: 51 fill the first page (8 + 51 = 59), the 52nd starts the next.
  ASSERT_GT(lines.size(), 60);
  // Index 59 is the 60th line, right after the 59 of the full page. The next page then opens with
  // a form feed followed by the condensed print code.
  EXPECT_TRUE(lines[59].startsWith(QStringLiteral("PAGE TOTAL ")));
  EXPECT_TRUE(lines[60].startsWith(QStringLiteral("\x0c\x0f")));
  // The last page closes with the gross total and has no page total of its own, hence one for two
  // pages.
  EXPECT_EQ(count_starting(lines, QStringLiteral("PAGE TOTAL ")), 1);
  EXPECT_TRUE(lines[lines.size() - 2].startsWith(QStringLiteral("GROSS TOTAL: ")));
}

TEST_F(EsiReturns, EReturnOfApril)
{
  using P = StatutoryCompany::Person;
  P retired{QStringLiteral("E10"), QStringLiteral("Ravi"), QStringLiteral("M"), QStringLiteral("Iyer"), QStringLiteral("1100000010")};
  retired.edol = QDate(2024, 4, 15);
  retired.leaving_reason = QStringLiteral("RETIRED (Retirement)");
  company.employee(retired);
  for (int d = 1; d <= 12; ++d)
    company.day(QStringLiteral("E10"), QDate(2024, 4, d), QStringLiteral("WRK"));
  // The last attendance row before he left (13 April) and the last WRK row (12 April) differ on
  // purpose.
  company.day(QStringLiteral("E10"), QDate(2024, 4, 13), QStringLiteral("LOP"));
  company.day(QStringLiteral("E10"), QDate(2024, 5, 2), QStringLiteral("WRK")); // after leaving: not his last day
  P lower{QStringLiteral("E11"), QStringLiteral("Sunil"), QStringLiteral("P"), QStringLiteral("Kale"), QStringLiteral("1100000011")};
  lower.edol = QDate(2024, 4, 20);
  lower.leaving_reason = QStringLiteral("left service (superannuation)");
  company.employee(lower);
  // Joins on 1 May, the day after the return's month ends.
  P later{QStringLiteral("E12"), QStringLiteral("Tara"), QStringLiteral("S"), QStringLiteral("Menon"), QStringLiteral("1100000012")};
  later.edoj = QDate(2024, 5, 1);
  company.employee(later);
  P big{QStringLiteral("E13"), QStringLiteral("Uma"), QStringLiteral("R"), QStringLiteral("Shah"), QStringLiteral("1100000013")};
  company.employee(big);
  // Large wages with a decimal and a half day, for the number formats checked in the workbook
  // below.
  company.salary({QStringLiteral("E13"), QDate(2024, 4, 1), QStringLiteral("A"), 1234567.8, 0, 9259, 25.5, 0});
  company.salary({QStringLiteral("E10"), QDate(2024, 4, 1), QStringLiteral("A"), 5000, 0, 38, 12, 2, 0, 0, 1});

  // The rows are worked out once and handed to both writers, so the CSV file and the workbook show
  // the same figures.
  const QList<EsiEReturnRow> rows = esi_ereturn_rows(conn(), 1, QDate(2024, 4, 1), formula());
  const QString file = path(QStringLiteral("ESI-eReturn1_Apr2024.CSV"));
  ASSERT_TRUE(write_esi_ereturn_file(rows, file));
  EXPECT_TRUE(matches_golden(file, QStringLiteral("esi_ereturn_apr2024.txt")));

  const QString book = path(QStringLiteral("ESI-eReturn1_Apr2024.xlsx"));
  ASSERT_TRUE(write_esi_ereturn_workbook(rows, book));
  const QJsonObject sheet = sheet_named(read_workbook(book), QStringLiteral("ESI Monthly Return"));
  ASSERT_FALSE(sheet.isEmpty());
  const QJsonObject cells = sheet.value(QStringLiteral("cells")).toObject();
  EXPECT_EQ(cells.value(QStringLiteral("A1")).toObject().value(QStringLiteral("value")).toString(), QStringLiteral("IP NUMBER"));
  // The insurance number stays text; days and wages are numbers.
  EXPECT_EQ(cells.value(QStringLiteral("A2")).toObject().value(QStringLiteral("type")).toString(), QStringLiteral("s"));
  // Looks the employee up by insurance number, so the check doesn't depend on the order of the
  // rows. Data starts in row 2 under the headings and ends in row rows.size() + 1; 0 means not
  // found.
  int big_row = 0;
  for (int r = 2; r <= rows.size() + 1; ++r)
    if (cells.value(QStringLiteral("A%1").arg(r)).toObject().value(QStringLiteral("value")).toString() == u"1100000013")
      big_row = r;
  ASSERT_GT(big_row, 0);
  EXPECT_DOUBLE_EQ(cells.value(QStringLiteral("D%1").arg(big_row)).toObject().value(QStringLiteral("value")).toDouble(), 1234567.8);
  // The 25.5 days stored are reported as 26, while the wages above keep their decimal.
  EXPECT_DOUBLE_EQ(cells.value(QStringLiteral("C%1").arg(big_row)).toObject().value(QStringLiteral("value")).toDouble(), 26);
}

TEST(EsiReasonCode, ByTheLeadingWordsWhateverTheCase)
{
  // The text in brackets may be absent and the case may differ. RETIRED and Retrenchment begin
  // with the same three letters but have codes of their own, and a reason that is unknown or blank
  // gives 0.
  const struct {
    const char* reason;
    int code;
  } cases[] = {{"LEFT SERVICE (Superannuation)", 2}, {"left service", 2}, {"RETIRED (Retirement)", 3},
               {"Retrenchment (Cessation)", 10},     {"EXPIRED (Death in Service)", 5}, {"Disabled (Permanent Disablement)", 0},
               {"N/A", 0},                           {"  ", 0}};
  for (const auto& c : cases)
    EXPECT_EQ(esi_reason_code(QString::fromLatin1(c.reason)), c.code) << c.reason;
}

TEST_F(EsiReturns, EReturnWithoutLeaveTypesIsRefused)
{
  conn().exec(QStringLiteral("DELETE FROM pay_leave_master"));
  // The refusal comes while the rows are being collected, before either file writer is called.
  EXPECT_THROW(esi_ereturn_rows(conn(), 1, QDate(2024, 4, 1), formula()), EReturnRefused);
}

TEST(EsiEReturnPath, NamesCompanyAndMonth)
{
  // Only the end of the path is compared, as the folder above DOWNLOAD depends on where the
  // program runs.
  EXPECT_TRUE(esi_ereturn_path(101, QDate(2024, 4, 1)).endsWith(QStringLiteral("/DOWNLOAD/ESI-eReturn101_Apr2024.CSV")));
}
