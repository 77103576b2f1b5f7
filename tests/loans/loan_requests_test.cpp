/*
 * Runs loan requests through saving, deletion, approval and refusal against the test database. A
 * test builds an unsaved request with request() or plants a stored one with loan(), lays down
 * salary deductions with deduct(), and hands approval() to decide_request. It then reads the rows
 * back, because what counts is the stored state and not the struct in memory. The last test works
 * on plain values and picks the older loans an approval closes.
 */
#include "loans/loan_requests.h"

#include "loan_fixture.h"
#include "loans/loan_employees.h"
#include "payroll/engine_sql.h"

#include <optional>

namespace {

class LoanRequests : public LoanFixture {
protected:
  LoanRequests()
  {
    employee(QStringLiteral("E1"), QDate(2020, 1, 1));
    c.ctx.DCMB_USERNAME = QStringLiteral("CLERK");
  }

  // Builds a request that is not stored yet. The company is left unset on purpose of the check
  // that save_request fills it in from the context; the row number is likewise known after the
  // save.
  EmployeeLoan request(const QDate& date, double amount)
  {
    EmployeeLoan l;
    l.ecode = QStringLiteral("E1");
    l.loan_type = QStringLiteral("HL");
    l.loan_field = QStringLiteral("LOAN");
    l.loan_date = date;
    l.loan_required = amount;
    l.reason = QStringLiteral("Roof");
    return l;
  }

  // `months` deductions of `amount` through the loan column, from `first` on.
  void deduct(const QDate& first, int months, double amount)
  {
    // One salary row per month: five months from 1 July 2023 are July to November. Zero months
    // insert nothing.
    for (int m = 0; m < months; ++m)
      conn().exec(QStringLiteral("INSERT INTO employee_salary (company, ecode, mth, salarytype, loan) VALUES (1, 'E1', $1, 'A', $2)"),
                  {Value(first.addMonths(m)), Value(amount)});
  }

  LoanDecision approval(double sanctioned, double interest, double months)
  {
    LoanDecision d;
    d.approval_date = kToday;
    d.sanctioned = sanctioned;
    d.interest = interest;
    d.instalments = months;
    // Deductions start in the month after the approval unless a test sets another start date.
    d.start_date = QDate(2024, 4, 1);
    return d;
  }
};

TEST_F(LoanRequests, ANewRequestStoresNoDecisionLeftOver)
{
  // The request carries the traces of an earlier decision: status, dates, number and approver.
  // Saving it as new must drop them, or it would enter the table already approved.
  EmployeeLoan l = request(kToday, 5000);
  l.status = loan_status::Approved;
  l.approval_date = QDate(2024, 1, 1);
  l.start_date = QDate(2024, 2, 1);
  l.loan_number = QStringLiteral("9");
  l.approved1_by = QStringLiteral("E9");
  ASSERT_TRUE(save_request(c.ctx, l).ok);
  const EmployeeLoan back = stored(l.rowpos);
  EXPECT_TRUE(back.pending());
  EXPECT_TRUE(back.loan_number.isEmpty());
  EXPECT_FALSE(back.approval_date.isValid());
  EXPECT_FALSE(back.start_date.isValid());
  EXPECT_TRUE(back.approved1_by.isEmpty());
  EXPECT_EQ(back.loan_required, 5000);
  EXPECT_EQ(back.company, 1);
}

// A company numbered like the first key of the month computation's locks: while a request is
// entered, another workstation computing a month whose key hashes like the request's does not
// wait for it.
TEST_F(LoanRequests, ARequestNeverHoldsUpTheLockOfAnEmployeeMonth)
{
  c.ctx.mCOMPANY_NUMBER = kEmployeeMonthLockClass;
  const Value pid = conn().exec(QStringLiteral("SELECT pg_backend_pid()")).value(0, 0);
  // Advisory locks are re-entrant within a session, so the same connection would get the lock even
  // while holding it. A second session is needed to show a real conflict.
  db::Connection month = conn().another();
  bool locked = false;
  std::optional<bool> month_free;
  // The hook sees the SQL of the statements on this connection. It notes the lock statement at its
  // end and probes at a later call, when the request's transaction has gone past that statement.
  // An empty month_free makes the probe run once.
  conn().set_fault_hook([&](const QString& sql) {
    if (locked && !month_free) {
      // The month's lock on the second key of the request's lock.
      db::Transaction tx(month);
      // pg_locks shows the second key as an unsigned oid, while the lock function takes a signed
      // int. Values above 2147483647 are therefore lowered by 4294967296: 4294967295 becomes -1.
      // An objsubid of 2 marks locks taken with two int keys. The try variant answers at once
      // instead of waiting, so a conflict shows up as false and does not hang the test.
      month_free = month
                     .exec(QStringLiteral("SELECT pg_try_advisory_xact_lock($1, (objid::bigint - CASE WHEN objid::bigint "
                                          "> 2147483647 THEN 4294967296 ELSE 0 END)::int) FROM pg_locks "
                                          "WHERE pid = $2 AND locktype = 'advisory' AND objsubid = 2"),
                           {Value(kEmployeeMonthLockClass), pid})
                     .value(0, 0)
                     .toBool();
    }
    locked = locked || sql.contains(QLatin1String("pg_advisory_xact_lock"));
  });
  EmployeeLoan l = request(kToday, 5000);
  EXPECT_TRUE(save_request(c.ctx, l).ok);
  // The hook captures locals by reference, so it is removed before a failing assertion can leave
  // the test.
  conn().set_fault_hook({});
  // Without this check a request that took no lock would leave nothing probed, and the next line
  // would read an empty optional.
  ASSERT_TRUE(month_free.has_value()) << "the request took no lock";
  EXPECT_TRUE(*month_free);
}

TEST_F(LoanRequests, AnyPendingRequestBlocksAFreshOne)
{
  // The older request is still pending although the newest was decided.
  loan(QString(), QDate(2024, 1, 10));
  // Dated after the pending request, so a check of the newest loan alone would let the fresh one
  // through.
  loan(loan_status::Approved, QDate(2024, 2, 10), 1000);
  EXPECT_EQ(new_request_refusal(c.ctx, QStringLiteral("E1")),
            QStringLiteral("Loan Application Dated 10-Jan-2024 Pending approval.\rCannot Apply for fresh Loan"));
  EmployeeLoan fresh = request(kToday, 100);
  const LoanOutcome o = save_request(c.ctx, fresh);
  EXPECT_FALSE(o.ok);
  // Still the two planted loans: the refused save inserted nothing.
  EXPECT_EQ(text(QStringLiteral("SELECT count(*) FROM employee_loan")), QStringLiteral("2"));
  // The block holds per employee; E2 has no request.
  EXPECT_TRUE(new_request_refusal(c.ctx, QStringLiteral("E2")).isEmpty());
}

TEST_F(LoanRequests, OnlyAPendingRequestIsChangedOrDeleted)
{
  EmployeeLoan decided = loan(loan_status::NotApproved, QDate(2024, 1, 10));
  decided.reason = QStringLiteral("Changed");
  EXPECT_EQ(save_request(c.ctx, decided).message, QStringLiteral("Loan Status Updated. Can not make Changes"));
  EXPECT_EQ(delete_request(c.ctx, decided).message, QStringLiteral("Loan Status Updated. Can not Delete"));
  // The refused save left the stored reason alone, and the refused deletion left the row in place.
  EXPECT_EQ(stored(decided.rowpos).reason, QStringLiteral("House repair"));

  EmployeeLoan pending = loan(QString(), QDate(2024, 2, 10));
  pending.reason = QStringLiteral("Changed");
  ASSERT_TRUE(save_request(c.ctx, pending).ok);
  EXPECT_EQ(stored(pending.rowpos).reason, QStringLiteral("Changed"));
}

TEST_F(LoanRequests, DeletingWritesWhichRequestGoesToTheWorkLog)
{
  const EmployeeLoan pending = loan(QString(), QDate(2024, 2, 10), 700);
  ASSERT_TRUE(delete_request(c.ctx, pending).ok);
  EXPECT_EQ(text(QStringLiteral("SELECT count(*) FROM employee_loan")), QStringLiteral("0"));
  // The row is gone by now, so the log text has to identify it: row number, employee, type, date
  // and amount.
  const db::Result log = conn().exec(QStringLiteral("SELECT doc_form, doc_series, doc_number, action_log FROM work_log"));
  ASSERT_EQ(log.rows(), 1);
  EXPECT_EQ(log.text(0, 0), kLoanWindow);
  EXPECT_EQ(log.text(0, 1), QStringLiteral("E1-DEL CLK"));
  EXPECT_EQ(log.text(0, 2), QString::number(pending.rowpos));
  EXPECT_EQ(log.text(0, 3), QStringLiteral("DELETE EMPLOYEE_LOAN ROWPOS=%1 ECODE=E1 LOAN_TYPE=HL LOAN_DATE=10-Feb-2024 "
                                           "LOAN_REQUIRED=700").arg(pending.rowpos));
}

TEST_F(LoanRequests, AMergingApprovalTakesOverAndClosesTheOlderLoans)
{
  // Five months of 400 through the loan column: 300 of the first loan's instalments, 100 of the second's.
  const EmployeeLoan a = loan(loan_status::Approved, QDate(2023, 1, 10), 3000, 1500);
  const EmployeeLoan b = loan(loan_status::Approved, QDate(2023, 6, 10), 1000, 500);
  deduct(QDate(2023, 7, 1), 5, 400);
  const EmployeeLoan refused = loan(loan_status::NotApproved, QDate(2023, 7, 10));
  // Number 0 is what a refusal stores; loan() does not number refused loans itself.
  conn().exec(QStringLiteral("UPDATE employee_loan SET loan_number = '0' WHERE rowpos = $1"), {Value(refused.rowpos)});
  EmployeeLoan pending = loan(QString(), QDate(2024, 3, 1));
  pending.loan_required = 10000;
  // The two loans total 4000 and 5 x 400 was deducted, so 2000 is still owed. The refused loan has
  // a total of 0 and adds nothing.
  EXPECT_DOUBLE_EQ(previous_outstanding(c.ctx, QStringLiteral("E1"), type(QStringLiteral("HL")), QDate(2024, 4, 1)), 2000);

  ASSERT_TRUE(decide_request(c.ctx, pending, type(QStringLiteral("HL")), approval(10000, 12, 24)).ok);
  const EmployeeLoan back = stored(pending.rowpos);
  EXPECT_EQ(back.status, loan_status::Approved);
  EXPECT_EQ(back.loan_number, QString::number(pending.rowpos));
  EXPECT_EQ(back.previous_loan_amount, 2000);
  // Interest applies to the new sanction and not to the amount taken over: 10000 plus 12 % is
  // 11200, plus 2000 makes 13200.
  EXPECT_EQ(back.total_loan_amount, 13200);
  EXPECT_EQ(back.recovery_months, 24);
  EXPECT_EQ(back.start_date, QDate(2024, 4, 1));
  // The refused request is closed along with the two approved loans.
  for (const EmployeeLoan& older : {a, b, refused})
    EXPECT_EQ(stored(older.rowpos).status, loan_status::Closed) << older.rowpos;
  EXPECT_EQ(text(QStringLiteral("SELECT doc_series || ' ' || action_log FROM work_log")),
            QStringLiteral("E1-CLOSE UPDATE EMPLOYEE_LOAN SET STATUS='Closed' WHERE ROWPOS IN (%1,%2,%3)")
              .arg(a.rowpos).arg(b.rowpos).arg(refused.rowpos));
  // Decided once: a second workstation's decision is refused.
  EXPECT_EQ(decide_request(c.ctx, pending, type(QStringLiteral("HL")), approval(1, 0, 1)).message,
            QStringLiteral("Loan Status Updated. Can not make Changes"));
}

// The outstanding taken over is what the older loans still owe when the merging loan starts
// deducting, whatever RECOVERED_AMOUNT the engine last wrote (it holds a month's planned
// instalment too, which a merge never deducts).
TEST_F(LoanRequests, AMergingApprovalTakesOverWhatTheOlderLoansStillOwe)
{
  // The stored recovery is ahead of the deductions by March's planned 100 in both cases.
  // Subtracting it would give 900 and 700; the salary rows give 1000 and 800.
  struct Case {
    const char* label;
    int deducted_months; // of 100, from January 2024
    double recovered_stored;
    double previous;
  } const cases[] = {
    {"nothing deducted yet, March planned", 0, 100, 1000},
    {"January and February deducted, March planned", 2, 300, 800},
  };
  for (const Case& k : cases) {
    // Both tables are emptied, otherwise the first case's loans and salary rows would count in the
    // second.
    conn().exec_script(QStringLiteral("DELETE FROM employee_loan; DELETE FROM employee_salary"));
    const EmployeeLoan older = loan(loan_status::Approved, QDate(2023, 12, 1), 1000, k.recovered_stored);
    deduct(QDate(2024, 1, 1), k.deducted_months, 100);
    EmployeeLoan pending = loan(QString(), QDate(2024, 3, 1));
    pending.loan_required = 5000;
    LoanDecision d = approval(5000, 0, 10);
    // Deductions start in March itself, the month whose planned instalment sits in the stored
    // recovery. The default start of 1 April would not test that.
    d.start_date = QDate(2024, 3, 15);
    EXPECT_DOUBLE_EQ(previous_outstanding(c.ctx, QStringLiteral("E1"), type(QStringLiteral("HL")), d.start_date), k.previous)
      << k.label;
    ASSERT_TRUE(decide_request(c.ctx, pending, type(QStringLiteral("HL")), d).ok) << k.label;
    const EmployeeLoan back = stored(pending.rowpos);
    EXPECT_EQ(back.previous_loan_amount, k.previous) << k.label;
    EXPECT_EQ(back.total_loan_amount, 5000 + k.previous) << k.label;
    EXPECT_EQ(stored(older.rowpos).status, loan_status::Closed) << k.label;
  }
}

TEST_F(LoanRequests, ARefusalStoresNumberZeroAndClosesNothing)
{
  const EmployeeLoan older = loan(loan_status::Approved, QDate(2023, 1, 10), 3000, 1500);
  EmployeeLoan pending = loan(QString(), QDate(2024, 3, 1));
  // A full set of approval figures is passed with the refusal, to show that none is stored as
  // sanctioned.
  LoanDecision no = approval(10000, 12, 24);
  no.approve = false;
  ASSERT_TRUE(decide_request(c.ctx, pending, type(QStringLiteral("HL")), no).ok);
  const EmployeeLoan back = stored(pending.rowpos);
  EXPECT_EQ(back.status, loan_status::NotApproved);
  EXPECT_EQ(back.loan_number, QStringLiteral("0"));
  EXPECT_EQ(back.loan_sanctioned, 0);
  // Merging belongs to the approval alone: after a refusal the older loan goes on being recovered.
  EXPECT_EQ(stored(older.rowpos).status, loan_status::Approved);
}

TEST(LoansToClose, OlderRequestsWhoseNumberIsNotTheApprovalsAreClosed)
{
  EmployeeLoan approved;
  approved.rowpos = 12;
  approved.loan_number = QStringLiteral("12");
  approved.loan_date = QDate(2024, 3, 1);
  // Status is left unset, since the choice under test rests on the number and the date. A loan is
  // closed when its number differs from the approval's and its date is strictly earlier.
  auto older = [](int rowpos, const char* number, QDate date) {
    EmployeeLoan l;
    l.rowpos = rowpos;
    l.loan_number = QString::fromLatin1(number);
    l.loan_date = date;
    return l;
  };
  const QList<EmployeeLoan> same_field{
    older(1, "1", QDate(2023, 1, 1)),   // approved before
    older(2, "", QDate(2023, 1, 1)),    // pending: an empty number counts as 0
    older(3, "0", QDate(2023, 1, 1)),   // refused
    older(4, "12", QDate(2023, 1, 1)),  // the approval's own number
    older(5, "7", QDate(2024, 3, 1)),   // applied for the same day
    older(6, "8", QDate(2024, 4, 1)),   // applied for later
  };
  EXPECT_EQ(requests_to_close(same_field, approved), (QList<int>{1, 2, 3}));
}

} // namespace
