#include "payroll/engine_loans.h"

#include "engine_fixture.h"

namespace {

using LoanStatusCase = EngineFixture;

// Loan status and cash type are written as the loan windows and older data wrote them, in any
// letter case and with trailing blanks; the instalment reads them all alike.
TEST_F(LoanStatusCase, StatusAndCashTypeAreReadWithoutRegardToCase)
{
  head(QStringLiteral("LOAN"), QStringLiteral("D"), [](SalaryHead& h) { h.nature = QStringLiteral("Loan"); });
  conn().exec(QStringLiteral(
    "INSERT INTO employee_loan (company, ecode, loan_number, loan_field, status, approval_date, total_loan_amount, "
    "loan_sanctioned, interest_pcnt, recovery_months) VALUES "
    "(1, 'E1', 7, 'LOAN', 'APPROVED', '20230501', 13200, 12000, 10, 12), "
    "(1, 'E2', 9, 'LOAN', 'approved ', '20230501', 1200, 1200, 0, 12)"));
  conn().exec(QStringLiteral("INSERT INTO employee_loan_cash (company, ecode, loan_number, type, rec_amount) VALUES "
                             "(1, 'E1', 7, 'RECEIPT', 12600), (1, 'E1', 7, 'receipt ', 500)"));

  QString loans = QStringLiteral("(0)");
  EXPECT_DOUBLE_EQ(GET_LOAN_INSTALLMENT(c.ctx, QStringLiteral("E1"), QStringLiteral("LOAN"), kApril, loans), 100)
    << "13200 less the receipts of 13100 leaves 100";
  EXPECT_EQ(loans, QStringLiteral("(0)(7)"));
  EXPECT_DOUBLE_EQ(GET_LOAN_INSTALLMENT(c.ctx, QStringLiteral("E2"), QStringLiteral("LOAN"), kApril, loans), 100);
}

} // namespace
