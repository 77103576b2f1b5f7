// A loan repaid through the salary stays repaid when an earlier month is computed again.
#include "loans/loan_cash.h"
#include "loans/loan_employees.h"

#include "loan_fixture.h"
#include "payroll/month_run.h"
#include "support/result_rows.h"

namespace {

class RecomputedMonth : public LoanFixture {
protected:
  static inline const QDate kMay{2024, 5, 1};

  Rows deductions()
  {
    return rows_of(conn(), QStringLiteral("SELECT to_char(mth, 'MM'), loan FROM employee_salary WHERE ecode = 'E1' "
                                          "ORDER BY mth"));
  }
};

// A loan of 2400 at no interest over 2 instalments from April: 2400 / 2 = 1200 from April's and
// from May's salary, and it is repaid: recovered 2400, nothing outstanding, no receipt taken. April
// computed again after May takes its 1200 again and counts May's 1200 with it: recovered 2400
// still (not 1200), nothing outstanding, and the receipt check owes nothing either.
TEST_F(RecomputedMonth, ComputingAnEarlierMonthAgainLeavesARepaidLoanRepaid)
{
  employee(QStringLiteral("E1"), QDate(2020, 1, 1));
  revision(QStringLiteral("E1"), QDate(2020, 1, 1), {{"BASIC", 30000}});
  const EmployeeLoan l = loan(loan_status::Approved, QDate(2024, 3, 20), 2400);
  conn().exec(QStringLiteral("UPDATE employee_loan SET recovery_months = 2, start_date = '20240401'"));

  run_salary_month(c.ctx, kApril, true);
  run_salary_month(c.ctx, kMay, true);
  EXPECT_EQ(deductions(), (Rows{{"04", "1200"}, {"05", "1200"}}));
  EXPECT_EQ(stored(l.rowpos).recovered_amount, 2400);
  EXPECT_DOUBLE_EQ(loan_outstanding(conn(), 1, QStringLiteral("E1")), 0);

  run_salary_month(c.ctx, kApril, true);
  EXPECT_EQ(deductions(), (Rows{{"04", "1200"}, {"05", "1200"}}));
  EXPECT_EQ(stored(l.rowpos).recovered_amount, 2400) << "not 1200: May repaid the rest";
  EXPECT_DOUBLE_EQ(loan_outstanding(conn(), 1, QStringLiteral("E1")), 0);
  EXPECT_DOUBLE_EQ(loan_balance(c.ctx, stored(l.rowpos)), 0);
  const CashOutcome receipt = save_loan_cash(c.ctx, stored(l.rowpos),
                                             {loan_cash_type::Receipt, QDate(2024, 5, 20), 1200, QStringLiteral("cash")});
  EXPECT_FALSE(receipt.ok);
  EXPECT_EQ(receipt.message, QStringLiteral("Cannot receive more than the Outstanding Amount"));
}

} // namespace
