/*
 * Checks how loan instalments are worked out, first on loan states built in memory and then
 * through the database tables. Past salary deductions are shared out among the loans of a column,
 * cash receipts are added, and the balance left limits the next instalment. In the table tests
 * each month's instalment is written back as a salary row, which the next month's call counts as
 * repaid, so the months must run in order.
 */
#include "payroll/engine_loans.h"

#include "engine_fixture.h"

#include <stdexcept>

namespace {

// The number serves as both row position and loan number, so it must be numeric. Here paid is what
// came back in cash and recovered what was deducted from salary; both reduce the balance.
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
  // The balance is 13200 - 500 - 11000 = 1700, so the full instalment is due.
  EXPECT_DOUBLE_EQ(tenth.total, 1100);
  EXPECT_EQ(tenth.loans, QStringLiteral("(7)"));
  ASSERT_EQ(tenth.recovered_amount.size(), 1);
  // The recovered amount already includes the instalment just worked out: 500 + 11000 + 1100.
  EXPECT_DOUBLE_EQ(tenth.recovered_amount[0].second, 12600);
  const LoanInstalment last = loan_instalment({loan("7", 13200, 1100, 500, 12100)}, QStringLiteral("LOAN"));
  // Only 13200 - 500 - 12100 = 600 is left, less than an instalment.
  EXPECT_DOUBLE_EQ(last.total, 600);
  // 500 + 12700 makes up the whole 13200, so the loan is neither deducted nor listed.
  const LoanInstalment repaid = loan_instalment({loan("7", 13200, 1100, 500, 12700)}, QStringLiteral("LOAN"));
  EXPECT_DOUBLE_EQ(repaid.total, 0);
  EXPECT_TRUE(repaid.loans.isEmpty());
}

TEST(LoanInstalments, GrantsAreNotRepaidAndALoanWithoutMonthsCannotBeWorkedOut)
{
  // The same kind of loan state under the GRANT column gives no deduction, although 5000 is open.
  EXPECT_DOUBLE_EQ(loan_instalment({loan("1", 5000, 500, 0, 0)}, QStringLiteral("GRANT")).total, 0);
  LoanState open = loan("2", 5000, 0, 0, 0);
  // A missing instalment is an error and not a zero, which would look like a loan with nothing
  // due.
  open.installment_amt.reset();
  EXPECT_THROW(loan_instalment({open}, QStringLiteral("LOAN")), std::invalid_argument);
}

TEST(LoanInstalments, ALoanDeductsNothingBeforeItsFirstDeductionMonth)
{
  LoanState later = loan("3", 1000, 100, 0, 0);
  later.started = false;
  later.paid_amt = 200;
  const LoanInstalment none = loan_instalment({later, loan("4", 500, 50, 0, 0)}, QStringLiteral("LOAN"));
  EXPECT_DOUBLE_EQ(none.total, 50);
  // Loan 3 is still listed, as it has a balance, but the 50 comes from loan 4 alone.
  EXPECT_EQ(none.loans, QStringLiteral("(3)(4)"));
  // The loan not yet deducting shows only what was repaid in cash.
  EXPECT_EQ(none.recovered_amount, (QList<QPair<int, double>>{{3, 200}, {4, 50}}));

  // Deductions count up to the day before UPTO: a first day stands for its own month.
  EXPECT_EQ(deduction_month(QDate(2024, 4, 1)), QDate(2024, 4, 1));
  // February's first day has passed, so the deduction month is March.
  EXPECT_EQ(deduction_month(QDate(2024, 2, 29)), QDate(2024, 3, 1));
  EmployeeLoan l;
  l.start_date = QDate(2024, 7, 20);
  // Only the month of the start date counts: a start on the 20th of July already allows the
  // deduction dated the 1st of July.
  EXPECT_FALSE(deducts_in(l, QDate(2024, 6, 1)));
  EXPECT_TRUE(deducts_in(l, QDate(2024, 7, 1)));
  EXPECT_TRUE(deducts_in(EmployeeLoan{}, QDate(1999, 1, 1))) << "no start date: every month";
}

// Each month's deduction through a column shared by several loans, shared out among them.
TEST(LoanInstalments, AMonthsDeductionIsSharedOutAmongTheLoansThatDeductInIt)
{
  const auto month = [](int m, double amount) { return MonthDeduction{QDate(2024, m, 1), amount}; };
  struct Case {
    const char* label;
    QList<MonthDeduction> months;
    // Each loan first takes its instalment in approval order, then the rest fills the balances. Of
    // 1500, 100 goes to each loan, the older takes 900 more to reach its 1000, and the newer gets
    // the last 400. Nothing is lost: of 2300 the newer loan carries 1300, beyond its own total.
    double first, second; // what each loan was repaid through the salary
  } const cases[] = {
    {"two instalments of 100 a month for five months", {month(1, 200), month(2, 200), month(3, 200), month(4, 200),
                                                        month(5, 200)}, 500, 500},
    {"a smaller deduction goes to the older loan first", {month(1, 150)}, 100, 50},
    {"a larger one fills the balances in approval order", {month(1, 1500)}, 1000, 500},
    {"beyond every balance the rest stays with the newest loan", {month(1, 2300)}, 1000, 1300},
    {"before the newer loan's first month only the older deducts", {month(1, 200)}, 200, 0},
  };
  for (const Case& k : cases) {
    QList<LoanState> loans{loan("1", 1000, 100, 0, 0), loan("2", 1000, 100, 0, 0)};
    // The label picks the case that needs a start date. If its first word changes, both loans
    // deduct in January and the 200 is split evenly.
    if (QByteArray(k.label).startsWith("before"))
      loans[1].loan.start_date = QDate(2024, 2, 1);
    // Works on the list in place, adding to each loan's recovered amount; the list order stands
    // for the approval order.
    share_deductions(loans, k.months);
    EXPECT_DOUBLE_EQ(loans[0].recovered_amt, k.first) << k.label;
    EXPECT_DOUBLE_EQ(loans[1].recovered_amt, k.second) << k.label;
  }
  // Deductions of months in which no approved loan deducts served loans closed since.
  QList<LoanState> later{loan("5", 1000, 100, 0, 0)};
  // With a start in June the January deduction is not credited to this loan, so 100 is expected
  // and not 200.
  later[0].loan.start_date = QDate(2024, 6, 1);
  share_deductions(later, {month(1, 100), month(6, 100)});
  EXPECT_DOUBLE_EQ(later[0].recovered_amt, 100);
}

using LoanTables = EngineFixture;

TEST_F(LoanTables, TwoLoansOfOneColumnAreEachRecoveredInFull)
{
  head(QStringLiteral("LOAN"), QStringLiteral("D"), [](SalaryHead& h) { h.nature = QStringLiteral("Loan"); });
  // No start date is given, so both loans deduct from the first month asked for, at 1000 / 10 =
  // 100 each.
  conn().exec(QStringLiteral(
    "INSERT INTO employee_loan (company, ecode, loan_number, loan_field, status, approval_date, total_loan_amount, "
    "loan_sanctioned, interest_pcnt, recovery_months) VALUES "
    "(1, 'E1', 1, 'LOAN', 'Approved', '20231201', 1000, 1000, 0, 10), "
    "(1, 'E1', 2, 'LOAN', 'Approved', '20231215', 1000, 1000, 0, 10)"));
  // Month by month, each month's instalment deducted through the column, until nothing is due.
  double deducted = 0;
  // The limit of 24 only ends the loop if a balance never reaches zero; the ten months expected
  // stay well below it.
  int months = 0;
  for (QDate m(2024, 1, 1); months < 24; m = m.addMonths(1)) {
    QString loans;
    const double instalment = GET_LOAN_INSTALLMENT(c.ctx, QStringLiteral("E1"), QStringLiteral("LOAN"), m, loans);
    if (instalment == 0)
      break;
    // Inserted after the call, since a month's own deduction does not count as repaid until the
    // following month.
    conn().exec(QStringLiteral("INSERT INTO employee_salary (company, ecode, mth, salarytype, loan) VALUES (1, 'E1', $1, 'A', $2)"),
                {Value(m), Value(instalment)});
    deducted += instalment;
    ++months;
  }
  EXPECT_DOUBLE_EQ(deducted, 2000);
  EXPECT_EQ(months, 10) << "200 a month, 100 for each loan";
  EXPECT_EQ(conn().exec(QStringLiteral("SELECT string_agg(recovered_amount::int::text, ',' ORDER BY loan_number) "
                                       "FROM employee_loan")).text(0, 0),
            QStringLiteral("1000,1000"));
}

TEST_F(LoanTables, NothingIsDeductedBeforeTheFirstDeductionMonth)
{
  head(QStringLiteral("LOAN"), QStringLiteral("D"), [](SalaryHead& h) { h.nature = QStringLiteral("Loan"); });
  // Approved in March but deducting from July, so April and June fall between the two dates.
  conn().exec(QStringLiteral(
    "INSERT INTO employee_loan (company, ecode, loan_number, loan_field, status, approval_date, start_date, "
    "total_loan_amount, loan_sanctioned, interest_pcnt, recovery_months) VALUES "
    "(1, 'E1', 7, 'LOAN', 'Approved', '20240315', '20240710', 1200, 1200, 0, 12)"));
  QString loans;
  for (const QDate& m : {QDate(2024, 4, 1), QDate(2024, 6, 1)})
    EXPECT_DOUBLE_EQ(GET_LOAN_INSTALLMENT(c.ctx, QStringLiteral("E1"), QStringLiteral("LOAN"), m, loans), 0)
      << m.toString(Qt::ISODate).toStdString();
  // Asking for the two early months must leave no recovery recorded.
  EXPECT_EQ(conn().exec(QStringLiteral("SELECT recovered_amount::int FROM employee_loan")).text(0, 0), QStringLiteral("0"));
  // 1200 over 12 months gives 100, due for the whole of July although the start date is the 10th.
  EXPECT_DOUBLE_EQ(GET_LOAN_INSTALLMENT(c.ctx, QStringLiteral("E1"), QStringLiteral("LOAN"), QDate(2024, 7, 1), loans), 100);

  // Preparation deducts from July, not from the month of approval.
  employee(QStringLiteral("E1"), QDate(2020, 1, 1));
  revision(QStringLiteral("E1"), QDate(2020, 1, 1), {});
  const QList<SalaryHead> heads = LOAD_SALARY_STRUCTURE(conn(), 1, kApril, {"A", "B", "C"}, {}, {"Loan"});
  ASSERT_TRUE(SET_EMPLOYEE_SALARY_RECORD(c.ctx, QStringLiteral("E1"), heads, kApril));
  // An empty cell and a zero both count as no deduction.
  EXPECT_EQ(conn().exec(QStringLiteral("SELECT COALESCE(loan, 0)::text FROM employee_salary WHERE mth = $1"), {Value(kApril)})
              .text(0, 0),
            QStringLiteral("0"));
}

TEST_F(LoanTables, InstalmentCountsReceiptsAndEarlierDeductionsAndRecordsTheRecovery)
{
  head(QStringLiteral("LOAN"), QStringLiteral("D"), [](SalaryHead& h) { h.nature = QStringLiteral("Loan"); });
  // 12000 with 10 % interest makes 13200, or 1100 a month. Loan 8 has the same figures but is only
  // pending, so any share it took would show in the results.
  conn().exec(QStringLiteral(
    "INSERT INTO employee_loan (company, ecode, loan_number, loan_field, status, approval_date, total_loan_amount, "
    "loan_sanctioned, interest_pcnt, recovery_months) VALUES "
    "(1, 'E1', 7, 'LOAN', 'Approved', '20230501', 13200, 12000, 10, 12), "
    "(1, 'E1', 8, 'LOAN', 'Pending', '20230501', 13200, 12000, 10, 12)"));
  // Only the receipt is a repayment; counting the payment of 12000 as well would leave no balance.
  conn().exec(QStringLiteral("INSERT INTO employee_loan_cash (company, ecode, loan_number, type, rec_amount) VALUES "
                             "(1, 'E1', 7, 'Receipt', 500), (1, 'E1', 7, 'Payment', 12000)"));
  // June 2023 to March 2024, ten deductions that make 11000 before April.
  for (int month = 1; month <= 10; ++month)
    conn().exec(QStringLiteral("INSERT INTO employee_salary (company, ecode, mth, salarytype, loan) VALUES (1, 'E1', $1, 'A', 1100)"),
                {Value(QDate(2023, 5, 1).addMonths(month))});
  // A deduction of the month itself is not yet a repayment.
  conn().exec(QStringLiteral("INSERT INTO employee_salary (company, ecode, mth, salarytype, loan) VALUES (1, 'E1', '20240401', 'S', 99)"));

  // Starts with an entry to show that the call appends to the list and does not replace it.
  QString loans = QStringLiteral("(0)");
  EXPECT_DOUBLE_EQ(GET_LOAN_INSTALLMENT(c.ctx, QStringLiteral("E1"), QStringLiteral("LOAN"), kApril, loans), 1100);
  EXPECT_EQ(loans, QStringLiteral("(0)(7)"));
  // 500 in cash, 11000 deducted earlier and the 1100 now due. Had the 99 of April been counted,
  // this would be 12699.
  EXPECT_EQ(conn().exec(QStringLiteral("SELECT recovered_amount::int FROM employee_loan WHERE loan_number = '7'")).text(0, 0),
            QStringLiteral("12600"));
  // The column name must be a plain name; other text is refused with an exception.
  EXPECT_THROW(GET_LOAN_INSTALLMENT(c.ctx, QStringLiteral("E1"), QStringLiteral("LOAN; DROP TABLE x"), kApril, loans),
               std::invalid_argument);
}

// A total that holds cents: the last instalment recovers the balance to the cent, and a loan repaid
// is listed and deducted no more. Month by month through the column, as the salary rows hold it.
TEST_F(LoanTables, ATotalWithCentsIsRecoveredToTheCentAndTheLoanThenClosed)
{
  head(QStringLiteral("LOAN"), QStringLiteral("D"), [](SalaryHead& h) { h.nature = QStringLiteral("Loan"); });
  // 10751.08 / 12 is 895.92, taken as 896 a month. Eleven of these make 9856 and leave 895.08 for
  // the twelfth. In the second case the cash leaves 0.58, which is still deducted.
  const struct {
    const char* label;
    double received; // in cash before the first month
    QStringList instalments;
  } cases[] = {
    {"10,751.08 at 896 a month", 0, QStringList(11, QStringLiteral("896")) << QStringLiteral("895.08")},
    {"10,750.50 repaid in cash", 10750.50, {"0.58"}},
  };
  for (const auto& k : cases) {
    // Both cases use loan number 9 and the same months, so rows left from the first would count as
    // repayments in the second.
    conn().exec(QStringLiteral("DELETE FROM employee_loan; DELETE FROM employee_loan_cash; DELETE FROM employee_salary"));
    conn().exec(QStringLiteral(
      "INSERT INTO employee_loan (company, ecode, loan_number, loan_field, status, approval_date, total_loan_amount, "
      "loan_sanctioned, interest_pcnt, recovery_months) VALUES (1, 'E1', 9, 'LOAN', 'Approved', '20231201', 10751.08, "
      "10751.08, 0, 12)"));
    if (k.received > 0)
      conn().exec(QStringLiteral("INSERT INTO employee_loan_cash (company, ecode, loan_number, type, rec_amount) "
                                 "VALUES (1, 'E1', 9, 'Receipt', $1)"),
                  {Value(k.received)});
    QStringList deducted;
    QString listed;
    for (QDate m(2024, 1, 1); deducted.size() < 24; m = m.addMonths(1)) {
      // The call appends, so without clearing, the list would still hold loan 9 from earlier
      // months when it is checked after the loop.
      listed.clear();
      const double instalment = GET_LOAN_INSTALLMENT(c.ctx, QStringLiteral("E1"), QStringLiteral("LOAN"), m, listed);
      if (instalment == 0)
        break;
      // Reads the amount back as the column stores it, so a cent lost in storage would show up in
      // the comparison.
      const db::Result row = conn().exec(QStringLiteral(
                                           "INSERT INTO employee_salary (company, ecode, mth, salarytype, loan) "
                                           "VALUES (1, 'E1', $1, 'A', $2) RETURNING loan::text"),
                                         {Value(m), Value(instalment)});
      deducted << row.text(0, 0);
    }
    EXPECT_EQ(deducted, k.instalments) << k.label;
    EXPECT_EQ(listed, QString()) << k.label << ": a repaid loan is not listed";
    // Compared as text, so the total must match to the last digit, whether repaid by salary or
    // mostly in cash.
    EXPECT_EQ(conn().exec(QStringLiteral("SELECT recovered_amount::text FROM employee_loan")).text(0, 0),
              QStringLiteral("10751.08"))
      << k.label;
  }
}

} // namespace
