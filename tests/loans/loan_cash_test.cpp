/*
 * Checks against the database how cash paid out and taken back on employee loans is numbered,
 * limited and counted in the balance. The tests create employees and loans through the fixture,
 * pass entry() values to save_loan_cash, and judge the outcome, loan_balance, outstanding_before
 * or the stored rows. Salary deductions are inserted straight into employee_salary, because they
 * lower the same balance as receipts do. Two tests also run a second workstation on a thread: a
 * hook on the first connection starts it just before a chosen statement, and lets the first go on
 * once the second has finished or is waiting for a lock.
 */
#include "loans/loan_cash.h"

#include "loan_fixture.h"
#include "support/poll_until.h"

#include <atomic>
#include <thread>

namespace {

class LoanCashRows : public LoanFixture {
protected:
  // Two employees are needed because the numbering has to be shown to run across them. Both joined
  // in 2020, before the date of any loan used here.
  LoanCashRows()
  {
    employee(QStringLiteral("E1"), QDate(2020, 1, 1));
    employee(QStringLiteral("E2"), QDate(2020, 1, 1));
  }

  // The default date, kToday, lies after the approval dates the tests use, so an entry without a
  // date passes the date check and a refusal comes from what the test is about.
  CashEntry entry(const QString& type, double amount, QDate date = kToday)
  {
    return CashEntry{type, date, amount, QStringLiteral("By cash")};
  }
};

TEST_F(LoanCashRows, PaymentsAndReceiptsAreTwoSeriesAcrossEmployeesAndLoans)
{
  const EmployeeLoan first = loan(loan_status::Approved, QDate(2024, 3, 1), 10000);
  const EmployeeLoan second = loan(loan_status::Approved, QDate(2024, 3, 1), 10000, {}, QStringLiteral("E2"));
  // Numbers run by type, not by loan or employee: the payments of both loans take 1, 2, 3 and the
  // receipts 1, 2, in the order they are saved. A row put in the middle shifts the later numbers
  // of its type.
  const struct {
    const EmployeeLoan& loan;
    const QString& type;
    int number;
  } cases[] = {
    {first, loan_cash_type::Payment, 1},
    {first, loan_cash_type::Receipt, 1},
    {second, loan_cash_type::Payment, 2},
    {first, loan_cash_type::Payment, 3},
    {second, loan_cash_type::Receipt, 2},
  };
  for (const auto& c : cases) {
    // The loop variable hides the fixture's own c, so the context has to be reached through this.
    const CashOutcome o = save_loan_cash(this->c.ctx, c.loan, entry(c.type, 100));
    ASSERT_TRUE(o.ok) << o.message.toStdString();
    EXPECT_EQ(o.row.rec_no, c.number) << c.type.toStdString();
  }
  // Three of the five entries belong to the first loan: payment 1, receipt 1 and payment 3. The
  // second loan's two must not show up here.
  const QList<LoanCash> rows = loan_cash_rows(c.ctx, first);
  ASSERT_EQ(rows.size(), 3);
  EXPECT_EQ(rows[0].euser, QStringLiteral("SUPERVISOR"));
  EXPECT_EQ(rows[0].esystem, QStringLiteral("TESTPC"));
  EXPECT_EQ(rows[0].loan_number, first.loan_number);
  EXPECT_EQ(rows[0].edate, QDateTime(kToday, QTime(10, 30)));
  // The key itself refuses a number taken twice.
  EXPECT_THROW(conn().exec(QStringLiteral("INSERT INTO employee_loan_cash (company, type, rec_no) VALUES (1, 'Payment', 1)")),
               db::Error);
}

TEST_F(LoanCashRows, MoneyIsRefusedForALoanThatIsNotApproved)
{
  // An empty status is a request not yet decided. It is refused with the same message as a
  // rejected or a closed loan, and for both types of entry.
  for (const QString& status : {QString(), loan_status::NotApproved, loan_status::Closed}) {
    const EmployeeLoan l = loan(status, QDate(2024, 3, 1), 10000);
    for (const QString& type : {loan_cash_type::Payment, loan_cash_type::Receipt}) {
      const CashOutcome o = save_loan_cash(c.ctx, l, entry(type, 100));
      EXPECT_FALSE(o.ok);
      EXPECT_EQ(o.message, QStringLiteral("Loan not Approved. Entry Ignored")) << status.toStdString();
    }
  }
  // The refusals above must leave nothing behind: six attempts, no row.
  EXPECT_EQ(text(QStringLiteral("SELECT count(*) FROM employee_loan_cash")), QStringLiteral("0"));
}

TEST_F(LoanCashRows, PaymentsStopAtTheSanctionAndReceiptsAtTheBalance)
{
  const EmployeeLoan l = loan(loan_status::Approved, QDate(2024, 3, 1), 10000);
  ASSERT_TRUE(save_loan_cash(c.ctx, l, entry(loan_cash_type::Payment, 6000)).ok);
  // 6000 of the 10000 is paid out, so 5000 more is refused as a whole and cut_to offers what is
  // left, 10000 - 6000 = 4000. Paying exactly that then succeeds, which also shows that the
  // refused entry was not counted.
  const CashOutcome over = save_loan_cash(c.ctx, l, entry(loan_cash_type::Payment, 5000));
  EXPECT_FALSE(over.ok);
  EXPECT_EQ(over.message, QStringLiteral("Cannot pay more than Sanctioned Amount"));
  EXPECT_EQ(over.cut_to, 4000);
  ASSERT_TRUE(save_loan_cash(c.ctx, l, entry(loan_cash_type::Payment, 4000)).ok);

  // Two months deducted through the salary: 10000 less 2 x 1000 is still owed.
  for (const char* month : {"20240101", "20240201"})
    conn().exec(QStringLiteral("INSERT INTO employee_salary (company, ecode, mth, salarytype, loan) VALUES (1, 'E1', $1, 'A', 1000)"),
                {Value(QString::fromLatin1(month))});
  // The balance starts from the sanctioned amount, and the payments made above do not change it;
  // deductions and receipts bring it down.
  EXPECT_DOUBLE_EQ(loan_balance(c.ctx, l), 8000);
  ASSERT_TRUE(save_loan_cash(c.ctx, l, entry(loan_cash_type::Receipt, 5000)).ok);
  // 8000 less the receipt of 5000 leaves 3000, so 3500 is too much. The limit itself is allowed: a
  // receipt of 3000 brings the balance to exactly 0.
  const CashOutcome too_much = save_loan_cash(c.ctx, l, entry(loan_cash_type::Receipt, 3500));
  EXPECT_FALSE(too_much.ok);
  EXPECT_EQ(too_much.cut_to, 3000);
  EXPECT_TRUE(save_loan_cash(c.ctx, l, entry(loan_cash_type::Receipt, 3000)).ok);
  EXPECT_DOUBLE_EQ(loan_balance(c.ctx, l), 0);
}

// A grant, or a loan of a field that is no salary column, is repaid only in cash: each receipt
// still counts against what is owed.
TEST_F(LoanCashRows, ReceiptsStopAtTheBalanceWhateverTheLoanField)
{
  for (const char* field : {"GRANT", "ADV"}) {
    // The first round's receipts are removed, while its loan stays in the table under its own
    // field.
    conn().exec(QStringLiteral("DELETE FROM employee_loan_cash"));
    EmployeeLoan l = loan(loan_status::Approved, QDate(2024, 3, 1), 1000);
    conn().exec(QStringLiteral("UPDATE employee_loan SET loan_field = $1, loan_type = $1 WHERE rowpos = $2"),
                {Value(QString::fromLatin1(field)), Value(l.rowpos)});
    // The update changed only the stored row. The loan is read again so that the copy handed to
    // save_loan_cash carries the new field.
    l = stored(l.rowpos);
    ASSERT_TRUE(save_loan_cash(c.ctx, l, entry(loan_cash_type::Receipt, 1000)).ok) << field;
    EXPECT_DOUBLE_EQ(loan_balance(c.ctx, l), 0) << field;
    const CashOutcome again = save_loan_cash(c.ctx, l, entry(loan_cash_type::Receipt, 1000));
    EXPECT_FALSE(again.ok) << field;
    EXPECT_EQ(again.message, QStringLiteral("Cannot receive more than the Outstanding Amount")) << field;
    // Nothing is owed any more, so there is no smaller amount to offer and cut_to is 0.
    EXPECT_EQ(again.cut_to, 0) << field;
  }
}

// Two loans recovered through one column: a receipt of the newer loan is taken against that
// loan's own share of the deductions.
TEST_F(LoanCashRows, AReceiptOfOneOfTwoLoansOfAColumnCountsItsOwnDeductions)
{
  loan(loan_status::Approved, QDate(2023, 8, 1), 1000);
  const EmployeeLoan newer = loan(loan_status::Approved, QDate(2023, 8, 20), 1000);
  // Five months from September 2023 to January 2024 deduct 5 x 200 = 1000 in the one column. Half
  // of it falls to each loan of 1000, so the newer one still owes 1000 - 500 = 500.
  for (int m = 0; m < 5; ++m)
    conn().exec(QStringLiteral("INSERT INTO employee_salary (company, ecode, mth, salarytype, loan) VALUES (1, 'E1', $1, 'A', 200)"),
                {Value(QDate(2023, 9, 1).addMonths(m))});
  EXPECT_DOUBLE_EQ(loan_balance(c.ctx, newer), 500);
  const CashOutcome r = save_loan_cash(c.ctx, newer, entry(loan_cash_type::Receipt, 300));
  ASSERT_TRUE(r.ok) << r.message.toStdString();
  // The receipt's own 300 is left out of what was owed before it, so this still gives 500 after
  // the row is stored.
  EXPECT_DOUBLE_EQ(outstanding_before(c.ctx, newer, r.row), 500);
}

TEST_F(LoanCashRows, EntriesNeedAnAmountAndADateFromTheApproval)
{
  const EmployeeLoan l = loan(loan_status::Approved, QDate(2024, 3, 1), 10000);
  EXPECT_EQ(save_loan_cash(c.ctx, l, entry(loan_cash_type::Payment, 0)).message,
            QStringLiteral("Amount not Specified. Entry Ignored"));
  // The approval day is the first day allowed: 29 February is refused, 1 March is accepted below.
  EXPECT_EQ(save_loan_cash(c.ctx, l, entry(loan_cash_type::Payment, 10, QDate(2024, 2, 29))).message,
            QStringLiteral("Cash Cannot be received before the Loan Approval Date"));
  EXPECT_TRUE(save_loan_cash(c.ctx, l, entry(loan_cash_type::Payment, 10, QDate(2024, 3, 1))).ok);
}

TEST_F(LoanCashRows, TwoWorkstationsSavingAtOnceGetTwoNumbers)
{
  // Two loans of two employees: only the numbering is shared.
  const EmployeeLoan l = loan(loan_status::Approved, QDate(2024, 3, 1), 10000);
  const EmployeeLoan m = loan(loan_status::Approved, QDate(2024, 3, 1), 10000, {}, QStringLiteral("E2"));
  Workstation other(c);
  CashOutcome second;
  std::atomic<bool> done = false;
  std::thread t;
  // The watcher needs a connection of its own, since the first one is in the middle of its save
  // and the second may be blocked in the thread.
  db::Connection watcher = c.database.connect();
  // The first workstation has taken its number and is about to store it when the second saves.
  conn().set_fault_hook([&](const QString& sql) {
    // The hook sees the statements of the first connection. Once the thread has been started,
    // joinable() keeps a later insert from starting another over it.
    if (!sql.startsWith(QStringLiteral("INSERT INTO employee_loan_cash")) || t.joinable())
      return;
    t = std::thread([&] {
      second = save_loan_cash(other.ctx, m, entry(loan_cash_type::Payment, 100));
      done = true;
    });
    // Waiting for done alone could never end: if the second save is blocked by a lock of the
    // first, it finishes only after this hook has returned. A waiting lock therefore counts as
    // well.
    poll_until([&] {
      return done || waiting_locks(watcher) > 0;
    });
  });
  const CashOutcome first = save_loan_cash(c.ctx, l, entry(loan_cash_type::Payment, 100));
  // The hook refers to locals of this test, so it is taken off before they go and before more
  // statements run.
  conn().set_fault_hook({});
  // If the insert was never seen, the two saves did not overlap and the numbers below would prove
  // nothing.
  ASSERT_TRUE(t.joinable());
  // second is written by the thread without a lock, so it may be read only after the join.
  t.join();
  ASSERT_TRUE(first.ok) << first.message.toStdString();
  ASSERT_TRUE(second.ok) << second.message.toStdString();
  EXPECT_EQ(first.row.rec_no, 1);
  EXPECT_EQ(second.row.rec_no, 2);
  EXPECT_EQ(text(QStringLiteral("SELECT string_agg(rec_no::text, ',' ORDER BY rec_no) FROM employee_loan_cash")),
            QStringLiteral("1,2"));
}

TEST_F(LoanCashRows, AReceiptOwedBeforeCountsOnlyWhatCameBeforeIt)
{
  const EmployeeLoan l = loan(loan_status::Approved, QDate(2024, 1, 1), 10000);
  conn().exec(QStringLiteral("INSERT INTO employee_salary (company, ecode, mth, salarytype, loan) VALUES "
                             "(1, 'E1', '20240201', 'A', 1000), (1, 'E1', '20240501', 'A', 1000)"));
  const CashOutcome r1 = save_loan_cash(c.ctx, l, entry(loan_cash_type::Receipt, 2000, QDate(2024, 3, 10)));
  const CashOutcome r2 = save_loan_cash(c.ctx, l, entry(loan_cash_type::Receipt, 500, QDate(2024, 3, 12)));
  // Both receipts are stored before either is asked about, so the later one has its chance to
  // disturb the earlier.
  ASSERT_TRUE(r1.ok && r2.ok);
  // Later receipts and the May deduction do not change what the first receipt was taken against.
  EXPECT_DOUBLE_EQ(outstanding_before(c.ctx, l, r1.row), 9000);
  // February's deduction leaves 9000 and the receipt of 10 March takes 2000 of it, so 7000 was
  // owed before the one of 12 March. May's 1000 comes later than both.
  EXPECT_DOUBLE_EQ(outstanding_before(c.ctx, l, r2.row), 7000);
}

// A loan of 1000 in one instalment: the cashier takes the whole of it in cash while another
// workstation prepares April, each side about to write once the other has begun (the month has
// read the balance, or the receipt has checked it). The loan is repaid once: by April's deduction
// when the month came first, by the receipt when it did.
TEST_F(LoanCashRows, AReceiptSavedWhileTheMonthIsPreparedIsNotDeductedToo)
{
  const struct {
    bool month_first;
    // Compared with the start of the SQL text, so it has to follow the wording of the statement in
    // the code under test; otherwise the thread is never started and the joinable() check fails.
    const char* before; // the statement of the first side that the second side starts before
    double deducted;
  } cases[] = {
    {true, "UPDATE employee_loan SET recovered_amount", 1000},
    {false, "INSERT INTO employee_loan_cash", 0},
  };
  revision(QStringLiteral("E1"), QDate(2020, 1, 1), {{"BASIC", 3000}});
  const QList<SalaryHead> heads = list({"A", "B", "C"}, {"Loan"});
  Workstation other(c);
  db::Connection watcher = c.database.connect();
  for (const auto& k : cases) {
    SCOPED_TRACE(k.before);
    // Both rounds use the same employee and month, so a deduction, receipt or loan left by the
    // first would count in the second.
    conn().exec(QStringLiteral("DELETE FROM employee_salary"));
    conn().exec(QStringLiteral("DELETE FROM employee_loan_cash"));
    conn().exec(QStringLiteral("DELETE FROM employee_loan"));
    EmployeeLoan l = loan(loan_status::Approved, QDate(2024, 3, 1), 1000);
    // One recovery month makes April's instalment the whole 1000, so that either side alone clears
    // the loan and both together would take it twice.
    conn().exec(QStringLiteral("UPDATE employee_loan SET recovery_months = 1 WHERE rowpos = $1"), {Value(l.rowpos)});
    l = stored(l.rowpos);
    bool prepared = false;
    CashOutcome receipt;
    const auto prepare_on = [&](AppContext& ctx) {
      prepared = SET_EMPLOYEE_SALARY_RECORD(ctx, QStringLiteral("E1"), heads, kApril);
    };
    const auto receive_on = [&](AppContext& ctx) {
      receipt = save_loan_cash(ctx, l, entry(loan_cash_type::Receipt, 1000));
    };
    std::atomic<bool> done = false;
    std::thread t;
    conn().set_fault_hook([&](const QString& sql) {
      if (t.joinable() || !sql.startsWith(QLatin1String(k.before)))
        return;
      t = std::thread([&] {
        // The other workstation takes the part that the first one does not have in this round.
        k.month_first ? receive_on(other.ctx) : prepare_on(other.ctx);
        done = true;
      });
      poll_until([&] { return done || waiting_locks(watcher) > 0; });
    });
    k.month_first ? prepare_on(c.ctx) : receive_on(c.ctx);
    conn().set_fault_hook({});
    ASSERT_TRUE(t.joinable());
    t.join();
    EXPECT_TRUE(prepared);
    EXPECT_EQ(amount(QStringLiteral("E1"), QStringLiteral("loan")), k.deducted);
    // With the month first, April has already taken the 1000, nothing is owed and the receipt is
    // refused. With the receipt first, the receipt stands and April deducts 0. The balance ends at
    // 0 both ways.
    EXPECT_EQ(receipt.ok, !k.month_first) << receipt.message.toStdString();
    EXPECT_DOUBLE_EQ(loan_balance(c.ctx, l), 0);
  }
}

} // namespace
