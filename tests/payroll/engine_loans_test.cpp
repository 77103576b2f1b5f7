#include "payroll/engine_loans.h"

#include "engine_fixture.h"

#include <stdexcept>

namespace {

LoanState loan(const char* number, double total, double instalment, double paid, double recovered)
{
  LoanState s;
  s.loan.rowpos = QString::fromLatin1(number).toInt();
  s.loan.ecode = QStringLiteral("E1");
  s.loan.loan_number = QString::fromLatin1(number);
  s.loan.total_loan_amount = total;
  s.installment_amt = instalment;
  s.paid_amt = paid;
  s.recovered_amt = recovered;
  return s;
}

TEST(LoanInstalments, LastInstalmentIsLimitedToTheBalance)
{
  // 12000 at 10 % over 12 months: 1100 a month, 13200 in all.
  const LoanInstalment tenth = loan_instalment({loan("7", 13200, 1100, 500, 11000)}, QStringLiteral("LOAN"));
  EXPECT_DOUBLE_EQ(tenth.total, 1100);
  EXPECT_EQ(tenth.loans, QStringLiteral("(7)"));
  ASSERT_EQ(tenth.recovered_amount.size(), 1);
  EXPECT_DOUBLE_EQ(tenth.recovered_amount[0].second, 12600);
  const LoanInstalment last = loan_instalment({loan("7", 13200, 1100, 500, 12100)}, QStringLiteral("LOAN"));
  EXPECT_DOUBLE_EQ(last.total, 600);
  const LoanInstalment repaid = loan_instalment({loan("7", 13200, 1100, 500, 12700)}, QStringLiteral("LOAN"));
  EXPECT_DOUBLE_EQ(repaid.total, 0);
  EXPECT_TRUE(repaid.loans.isEmpty());
}

TEST(LoanInstalments, GrantsAreNotRepaidAndALoanWithoutMonthsCannotBeWorkedOut)
{
  EXPECT_DOUBLE_EQ(loan_instalment({loan("1", 5000, 500, 0, 0)}, QStringLiteral("GRANT")).total, 0);
  LoanState open = loan("2", 5000, 0, 0, 0);
  open.installment_amt.reset();
  EXPECT_THROW(loan_instalment({open}, QStringLiteral("LOAN")), std::invalid_argument);
}

using LoanTables = EngineFixture;

TEST_F(LoanTables, InstalmentCountsReceiptsAndEarlierDeductionsAndRecordsTheRecovery)
{
  head(QStringLiteral("LOAN"), QStringLiteral("D"), [](SalaryHead& h) { h.nature = QStringLiteral("Loan"); });
  conn().exec(QStringLiteral(
    "INSERT INTO employee_loan (company, ecode, loan_number, loan_field, status, approval_date, total_loan_amount, "
    "loan_sanctioned, interest_pcnt, recovery_months) VALUES "
    "(1, 'E1', 7, 'LOAN', 'Approved', '20230501', 13200, 12000, 10, 12), "
    "(1, 'E1', 8, 'LOAN', 'Pending', '20230501', 13200, 12000, 10, 12)"));
  conn().exec(QStringLiteral("INSERT INTO employee_loan_cash (company, ecode, loan_number, type, rec_amount) VALUES "
                             "(1, 'E1', 7, 'Receipt', 500), (1, 'E1', 7, 'Payment', 12000)"));
  for (int month = 1; month <= 10; ++month)
    conn().exec(QStringLiteral("INSERT INTO employee_salary (company, ecode, mth, salarytype, loan) VALUES (1, 'E1', $1, 'A', 1100)"),
                {Value(QDate(2023, 5, 1).addMonths(month))});
  // A deduction of the month itself is not yet a repayment.
  conn().exec(QStringLiteral("INSERT INTO employee_salary (company, ecode, mth, salarytype, loan) VALUES (1, 'E1', '20240401', 'S', 99)"));

  QString loans = QStringLiteral("(0)");
  EXPECT_DOUBLE_EQ(GET_LOAN_INSTALLMENT(c.ctx, QStringLiteral("E1"), QStringLiteral("LOAN"), kApril, loans), 1100);
  EXPECT_EQ(loans, QStringLiteral("(0)(7)"));
  EXPECT_EQ(conn().exec(QStringLiteral("SELECT recovered_amount::int FROM employee_loan WHERE loan_number = '7'")).text(0, 0),
            QStringLiteral("12600"));
  EXPECT_THROW(GET_LOAN_INSTALLMENT(c.ctx, QStringLiteral("E1"), QStringLiteral("LOAN; DROP TABLE x"), kApril, loans),
               std::invalid_argument);
}

} // namespace
