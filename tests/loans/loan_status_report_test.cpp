/*
 * Checks the loan status listing from the database to the report file and the workbook.
 * loan_status_groups selects the loans per employee and brings their recovery up to date,
 * loan_status_cells turns a loan into its columns, and the writers put the same columns into a
 * text file and a spreadsheet. The fixture plants loans in different states for three employees,
 * and the tests compare what the two report classes list. Listing also writes: the refreshed
 * recovered amount is stored in the loan row.
 */
#include "loans/loan_status_report.h"

#include "loan_fixture.h"
#include "reports/workbook_reader.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

class LoanStatusReport : public LoanFixture {
protected:
  LoanStatusReport()
  {
    for (const char* code : {"E1", "E2", "E3"})
      employee(QString::fromLatin1(code), QDate(2020, 1, 1));
    // E1 repaid in full, E2 with no recovered amount stored, E3 repaying 100 a month since June 2023.
    repaid = loan(loan_status::Approved, QDate(2023, 1, 1), 1000, 1000);
    unknown = loan(loan_status::Approved, QDate(2023, 2, 1), 500, std::nullopt, QStringLiteral("E2"));
    // Without an instalment count there is no monthly amount to work out for this loan.
    conn().exec(QStringLiteral("UPDATE employee_loan SET recovery_months = NULL WHERE rowpos = $1"), {Value(unknown.rowpos)});
    running = loan(loan_status::Approved, QDate(2023, 5, 10), 1200, std::nullopt, QStringLiteral("E3"));
    conn().exec(QStringLiteral("UPDATE employee_loan SET recovery_months = 12 WHERE rowpos = $1"), {Value(running.rowpos)});
    // Ten deductions of 100, February to November 2023, match the 1000 stored as recovered.
    for (int m = 0; m < 10; ++m)
      conn().exec(QStringLiteral("INSERT INTO employee_salary (company, ecode, mth, salarytype, loan) VALUES (1, 'E1', $1, 'A', 100)"),
                  {Value(QDate(2023, 2, 1).addMonths(m))});
    // Nine deductions, June 2023 to February 2024, make 900. March has no salary row, so its
    // instalment can enter the figures just as a planned one.
    for (int m = 0; m < 9; ++m)
      conn().exec(QStringLiteral("INSERT INTO employee_salary (company, ecode, mth, salarytype, loan) VALUES (1, 'E3', $1, 'A', 100)"),
                  {Value(QDate(2023, 6, 1).addMonths(m))});
    loan(loan_status::NotApproved, QDate(2023, 3, 1), 0, std::nullopt, QStringLiteral("E2"));
    // A pending request, which should appear under neither report class.
    loan(QString(), QDate(2024, 3, 1), 0, std::nullopt, QStringLiteral("E1"));
  }

  // Flattens the groups to "employee/status" in report order, so a test checks selection and order
  // in one comparison.
  QStringList listed(LoanStatusClass cls, const QString& only = {})
  {
    QStringList result;
    for (const LoanStatusGroup& g : loan_status_groups(c.ctx, QStringLiteral("LOAN"), cls, only))
      for (const LoanStatusLine& l : g.lines)
        result << g.ecode + u'/' + l.loan.status;
    return result;
  }

  // Copies read back when the loans were planted. Later updates and listings change the rows, so
  // the tests use these for their row numbers.
  EmployeeLoan repaid, unknown, running;
};

TEST_F(LoanStatusReport, PendingOnlyShowsApprovedLoansWithABalanceAndTheHistoryEveryDecidedLoan)
{
  QStringList employees;
  for (const LoanEmployee& e : loan_status_employees(c.ctx, QStringLiteral("LOAN"), LoanStatusClass::PendingOnly))
    employees << e.ecode;
  // The list of employees is wider than the report: E1 has repaid and E2 has no instalment count,
  // yet both are offered although just E3 has a loan to show.
  EXPECT_EQ(employees, (QStringList{"E1", "E2", "E3"}));
  EXPECT_EQ(listed(LoanStatusClass::PendingOnly), (QStringList{"E3/Approved"}));
  EXPECT_EQ(listed(LoanStatusClass::CompleteHistory),
            (QStringList{"E1/Approved", "E2/Approved", "E2/Not Approved", "E3/Approved"}));
  EXPECT_EQ(listed(LoanStatusClass::CompleteHistory, QStringLiteral("E2")), (QStringList{"E2/Approved", "E2/Not Approved"}));
}

TEST_F(LoanStatusReport, RecoveryIsBroughtUpToThisMonthAndTheInstalmentsStillToComeAreCounted)
{
  const QList<LoanStatusGroup> groups =
    loan_status_groups(c.ctx, QStringLiteral("LOAN"), LoanStatusClass::PendingOnly, QStringLiteral("E3"));
  ASSERT_EQ(groups.size(), 1);
  ASSERT_EQ(groups[0].lines.size(), 1);
  // Nine deductions and March's instalment: 1000 recovered, 200 in two instalments to come.
  EXPECT_EQ(loan_status_cells(c.ctx, groups[0].lines[0]),
            (QStringList{"", "", "HL", QString::number(running.rowpos), "House repair", "10-May-2023", "1200", "Approved",
                         "10-May-2023", "1200", "0", "12", "", "", "1200", "1000", "200", "2"}));
  EXPECT_EQ(groups[0].name, QStringLiteral("E3  Test"));
  // The loan was planted without a recovered amount, so the 1000 was written by the listing
  // itself.
  EXPECT_EQ(stored(running.rowpos).recovered_amount, 1000);
}

// Two loans of 1000 at 100 a month through one column, 200 deducted in each of five months: each
// has repaid 500 of its own, and March's instalment is counted as for the status of this month.
TEST_F(LoanStatusReport, TwoLoansOfOneColumnShowWhatEachRepaid)
{
  employee(QStringLiteral("E4"), QDate(2020, 1, 1));
  const EmployeeLoan first = loan(loan_status::Approved, QDate(2023, 8, 1), 1000, std::nullopt, QStringLiteral("E4"));
  const EmployeeLoan second = loan(loan_status::Approved, QDate(2023, 8, 20), 1000, std::nullopt, QStringLiteral("E4"));
  // Salary rows run from September 2023 to January 2024. February has none and adds nothing to the
  // recovery.
  for (int m = 0; m < 5; ++m)
    conn().exec(QStringLiteral("INSERT INTO employee_salary (company, ecode, mth, salarytype, loan) VALUES (1, 'E4', $1, 'A', 200)"),
                {Value(QDate(2023, 9, 1).addMonths(m))});
  const QList<LoanStatusGroup> groups =
    loan_status_groups(c.ctx, QStringLiteral("LOAN"), LoanStatusClass::PendingOnly, QStringLiteral("E4"));
  ASSERT_EQ(groups.size(), 1);
  ASSERT_EQ(groups[0].lines.size(), 2);
  for (const LoanStatusLine& line : groups[0].lines) {
    const QStringList cells = loan_status_cells(c.ctx, line);
    // From index 14 on come total, recovered, balance and instalments to come. Each loan gets half
    // of 5 x 200, which is 500, plus March's 100: 600 recovered, 400 left, four instalments.
    // Crediting the whole column to both loans would show them as repaid.
    EXPECT_EQ(cells.mid(14), (QStringList{"1000", "600", "400", "4"})) << line.loan.rowpos;
  }
  for (const EmployeeLoan& l : {first, second})
    EXPECT_EQ(stored(l.rowpos).recovered_amount, 600);
}

TEST_F(LoanStatusReport, ALoanRecoveredBeyondItsTotalStaysPending)
{
  // With 1000 of 1000 recovered this loan is not listed as pending; with 1100 it is. An overpaid
  // loan thus stays visible instead of counting as settled.
  conn().exec(QStringLiteral("UPDATE employee_loan SET recovered_amount = 1100 WHERE rowpos = $1"), {Value(repaid.rowpos)});
  EXPECT_EQ(listed(LoanStatusClass::PendingOnly, QStringLiteral("E1")), (QStringList{"E1/Approved"}));
}

} // namespace

namespace {

class LoanStatusFile : public LoanStatusReport {
protected:
  // Points the program's home at a temporary folder, so the report and the workbook land there.
  // The folder is a member and outlives TearDown, which unsets the variable for the tests that
  // follow in the process.
  void SetUp() override { qputenv("BRIMVALETTA_HOME", dir.path().toUtf8()); }
  void TearDown() override { qunsetenv("BRIMVALETTA_HOME"); }
  QTemporaryDir dir;
};

TEST_F(LoanStatusFile, TheReportFileHoldsHeadingsAGroupPerEmployeeAndItsWorkbookReadsBack)
{
  // The report folder has to exist before the file is written; the temporary home starts out
  // empty.
  QDir(dir.path()).mkpath(QStringLiteral("REPORTS"));
  const QList<LoanStatusGroup> groups =
    loan_status_groups(c.ctx, QStringLiteral("LOAN"), LoanStatusClass::CompleteHistory, QStringLiteral("E3"));
  ASSERT_TRUE(write_loan_status_report(c.ctx, groups, loan_status_report_path()));
  QFile file(loan_status_report_path());
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  // Lines end in CR LF. Skipping empty parts drops the empty piece after the last line end.
  const QStringList lines = QString::fromLatin1(file.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
  // The group headings span 5, 6 and 5 columns; with the two employee columns that makes the 18
  // cells of a loan line. The loan number carries a leading apostrophe in the file, which
  // loan_status_cells does not add.
  EXPECT_EQ(lines, (QStringList{
                     "<CH>Test Company",
                     "<RI>Employee Loan Status",
                     "<RH>||Requested^5|Approval^6|Loan Status^5|",
                     "<RH>Employee Code!2|Employee Name!2|Loan Type|Loan Number|Purpose|Date|Amount|Status|Date|Amount|"
                     "Interest %|Installments|Start Date|Previous Transfered|Total Loan|Recovered|Balance Loan|"
                     "Outstanding Instalments",
                     "<H1>E3|E3  Test",
                     QStringLiteral("||HL|'%1|House repair|10-May-2023|1200|Approved|10-May-2023|1200|0|12|||1200|1000|200|2")
                       .arg(running.rowpos),
                   }));
  file.close();

  // No employee is named here, but E3's loan is the one still pending, so the workbook shows the
  // same loan as the file above.
  ASSERT_TRUE(loan_status_excel(c.ctx, QStringLiteral("LOAN"), LoanStatusClass::PendingOnly));
  const QString workbook = dir.filePath(QStringLiteral("REPORTS/LOAN_STATUS.xlsx"));
  ASSERT_TRUE(QFile::exists(workbook));
  // The finished workbook is also what was last handed to the desktop.
  EXPECT_EQ(c.desktop->calls.last().target, workbook);
  const QJsonObject sheet = sheet_named(read_workbook(workbook), QStringLiteral("Employee Loan Status"));
  const QJsonObject cells = sheet.value(QStringLiteral("cells")).toObject();
  // A cell that is missing reads as an empty string or 0, so the comparisons below fail on it
  // rather than crash.
  auto value = [&](const char* at) { return cells.value(QLatin1String(at)).toObject().value(QStringLiteral("value")); };
  // Every heading of the second row is kept, and amounts are numbers.
  EXPECT_EQ(value("N4").toString(), QStringLiteral("Previous Transfered"));
  EXPECT_EQ(value("Q4").toString(), QStringLiteral("Balance Loan"));
  EXPECT_EQ(value("R4").toString(), QStringLiteral("Outstanding Instalments"));
  // Company, title and two heading rows take rows 1 to 4, so the employee's heading is row 5 and
  // the loan row 6.
  EXPECT_EQ(value("A5").toString(), QStringLiteral("E3"));
  EXPECT_EQ(value("E6").toString(), QStringLiteral("House repair"));
  EXPECT_EQ(value("P6").toDouble(), 1000);
  EXPECT_EQ(value("Q6").toDouble(), 200);
}

} // namespace
