// The loans an employee's month deducts, approved or repaid on another workstation while this one
// runs the month: the approval and the receipt are read by the run, or wait until the month is
// written.
#include "loans/loan_cash.h"
#include "loans/loan_requests.h"

#include "loan_fixture.h"
#include "payroll/month_race.h"

namespace {

// Each employee has worked at a basic of 30000 since 2020; April is the month run.
class LoansRace : public LoanFixture {
protected:
  void worker(const QString& code)
  {
    employee(code, QDate(2020, 1, 1));
    revision(code, QDate(2020, 1, 1), {{"BASIC", 30000}});
  }
  // The employee's latest loan, as `conn` reads it.
  static EmployeeLoan loan_of(db::Connection& conn, const QString& code)
  {
    return employee_loan_map().select(conn, QStringLiteral("ecode = $1 ORDER BY rowpos DESC"), {Value(code)}).value(0);
  }
};

// What comes after the run reaches the month when it is computed again with recalculation.
TEST_F(LoansRace, ALoanApprovedOrRepaidMeanwhileIsReadOrWaitsForTheMonth)
{
  const LoanType housing = type(QStringLiteral("HL"));
  race_in_both_orders(
    c, kApril,
    {{"a loan of 12000 asked for, approved over 10 instalments from April",
      [this](const QString& code) {
        worker(code);
        loan(QString(), QDate(2024, 3, 10), 12000, std::nullopt, code);
      },
      [&housing](AppContext& ctx, const QString& code) {
        EmployeeLoan pending = loan_of(ctx.CS_BRIMVALETTA, code);
        LoanDecision d;
        d.approval_date = kToday;
        d.sanctioned = 12000;
        d.instalments = 10;
        d.start_date = QDate(2024, 4, 1);
        const LoanOutcome o = decide_request(ctx, pending, housing, d);
        EXPECT_TRUE(o.ok) << o.message.toStdString();
      },
      "1200/1200", "0/-1", "1200/1200"},
     {"500 repaid in cash of 1000 owed at 100 a month",
      [this](const QString& code) {
        worker(code);
        loan(loan_status::Approved, QDate(2024, 3, 1), 1000, std::nullopt, code);
      },
      [](AppContext& ctx, const QString& code) {
        const CashOutcome o = save_loan_cash(ctx, loan_of(ctx.CS_BRIMVALETTA, code),
                                             {loan_cash_type::Receipt, QDate(2024, 3, 20), 500, QStringLiteral("cash")});
        EXPECT_TRUE(o.ok) << o.message.toStdString();
      },
      "100/600", "100/100", "100/600"}},
    // April's deduction, and what the loan counts as repaid (-1: nothing yet).
    [this](const QString& code) {
      return cell(code, "loan") + u'/' + number_text(loan_of(conn(), code).recovered_amount.value_or(-1));
    },
    true);
}

} // namespace
