/*
 * Takes employee loan requests through entry, change, deletion and decision, each in one
 * transaction that commits only at its end, so a refusal returns without committing. A stored
 * request is read again under a row lock and must still be pending before it is touched. A new
 * request has no row to lock, so it relies on a lock for the employee instead. A decision takes
 * its locks in the order pay, row, employee's requests, and then works from the row it has just
 * read.
 */
#include "loans/loan_requests.h"

#include "common/another_workstation.h"
#include "common/app_context.h"
#include "common/sql_dialect.h"
#include "common/system_log.h"
#include "db/advisory_locks.h"
#include "loans/loan_employees.h"
#include "loans/loan_recovery.h"

#include <cmath>

namespace {

const QString kNotPending = QStringLiteral("Loan Status Updated. Can not make Changes");

// The request as stored now, locked until the transaction ends; none when it is gone.
std::optional<EmployeeLoan> lock_request(db::Connection& conn, int rowpos)
{
  const db::Result r = conn.exec(
    QStringLiteral("SELECT %1 FROM employee_loan WHERE rowpos = $1 FOR UPDATE").arg(employee_loan_map().select_list()),
    {Value(rowpos)});
  if (r.rows() == 0)
    return std::nullopt;
  return employee_loan_map().read(r, 0);
}

void log_work(AppContext& ctx, const EmployeeLoan& loan, const QString& series, const QString& detail)
{
  log_action(ctx, {kLoanWindow, loan.ecode, series, loan.rowpos, ctx.clock->today(), detail});
}

QString describe(AppContext& ctx, const EmployeeLoan& loan)
{
  // The four texts go in through one arg call, so a percent sign with a digit inside a code or
  // loan type is not taken for a place to fill.
  return QStringLiteral("EMPLOYEE_LOAN ROWPOS=%1 ECODE=%2 LOAN_TYPE=%3 LOAN_DATE=%4 LOAN_REQUIRED=%5")
    .arg(loan.rowpos)
    .arg(loan.ecode, loan.loan_type, SQL_DATE(ctx, Value(loan.loan_date), false, false),
         amount_text(loan.loan_required));
}

void clear_decision(EmployeeLoan& loan)
{
  // Texts and dates are emptied but amounts become 0. The recovered amount is not part of the
  // decision and is left as it is.
  loan.status.clear();
  loan.hr_remark_by.clear();
  loan.hr_remark.clear();
  loan.loan_number.clear();
  loan.approval_date = QDate();
  loan.approved1_by.clear();
  loan.approved2_by.clear();
  loan.loan_sanctioned = loan.interest_pcnt = loan.recovery_months = 0;
  loan.start_date = QDate();
  loan.previous_loan_amount = loan.total_loan_amount = 0;
}

} // namespace

namespace {

// The employee's requests, newest first; the pending ones only when asked.
QString requests_of_employee(bool pending_only)
{
  // The text that follows WHERE, shared by the list and the history grid so both show the same
  // rows in the same order. Callers bind the company as $1 and the employee as $2. A status that
  // is Null, empty or only blanks counts as pending, and ROWPOS settles the order of requests with
  // the same date.
  return QStringLiteral("company = $1 AND ecode = $2%1 ORDER BY loan_date DESC NULLS LAST, rowpos DESC")
    .arg(pending_only ? QStringLiteral(" AND COALESCE(trim(status), '') = ''") : QString());
}

// The employee's requests are entered and decided one at a time across workstations.
void lock_requests_of(AppContext& ctx, const QString& ecode)
{
  db::lock_for_transaction(ctx.CS_BRIMVALETTA, db::loan_request_lock(ctx.mCOMPANY_NUMBER, ecode));
}

} // namespace

QString requests_held_message()
{
  return another_workstation_message(QStringLiteral("this employee's loan requests (entering or deciding one)"));
}

QList<EmployeeLoan> employee_loans(AppContext& ctx, const QString& ecode, bool pending_only)
{
  return employee_loan_map().select(ctx.CS_BRIMVALETTA, requests_of_employee(pending_only),
                                    {Value(ctx.mCOMPANY_NUMBER), Value(ecode)});
}

Recordset loan_history_list(AppContext& ctx, const QString& ecode, bool pending_only)
{
  // The pay-back date counts from the application date: 15 January 2024 with 12 months gives 15
  // January 2025. It is Null when either part is Null.
  return Recordset::open(
    ctx.CS_BRIMVALETTA,
    QStringLiteral("SELECT loan_type AS \"Loan Type\", loan_date AS \"Loan Date\", loan_required AS \"Requested Amount\", "
                   "reason AS \"Reason For Loan\", loan_sanctioned AS \"Sanctioned Amount\", interest_pcnt AS \"Interest @\", "
                   "(loan_date + recovery_months * interval '1 month')::date AS \"Pay Back By\", "
                   "recovered_amount AS \"Recovered Amount\", l.* FROM employee_loan l WHERE ")
      + requests_of_employee(pending_only),
    ado::LockReadOnly, {Value(ctx.mCOMPANY_NUMBER), Value(ecode)});
}

QString new_request_refusal(AppContext& ctx, const QString& ecode)
{
  // An empty answer means the employee may apply. With several pending requests the message names
  // the date of the newest, because the list is sorted that way.
  const QList<EmployeeLoan> pending = employee_loans(ctx, ecode, true);
  if (pending.isEmpty())
    return {};
  return QStringLiteral("Loan Application Dated %1 Pending approval.\rCannot Apply for fresh Loan")
    .arg(SQL_DATE(ctx, Value(pending.first().loan_date), false, false));
}

LoanOutcome save_request(AppContext& ctx, EmployeeLoan& loan)
{
  db::Connection& conn = ctx.CS_BRIMVALETTA;
  db::Transaction tx(conn);
  loan.company = ctx.mCOMPANY_NUMBER;
  if (loan.rowpos == 0) {
    // Two workstations entering a request for one employee at once: the second finds the first.
    lock_requests_of(ctx, loan.ecode);
    // Asked only after the lock is held; asked before it, two workstations could both see no
    // pending request and both insert one.
    const QString refusal = new_request_refusal(ctx, loan.ecode);
    if (!refusal.isEmpty())
      return {false, refusal};
    clear_decision(loan);
    employee_loan_map().insert(conn, loan);
  } else {
    // The status in the caller's copy may be out of date, so the stored row decides whether the
    // change is still allowed. A row deleted meanwhile gets the same message as a decided one.
    const std::optional<EmployeeLoan> stored = lock_request(conn, loan.rowpos);
    if (!stored || !stored->pending())
      return {false, kNotPending};
    // What is written is the caller's loan, whereas decide_request starts from the stored row.
    employee_loan_map().update(conn, loan);
  }
  tx.commit();
  return {};
}

LoanOutcome delete_request(AppContext& ctx, const EmployeeLoan& loan)
{
  db::Connection& conn = ctx.CS_BRIMVALETTA;
  db::Transaction tx(conn);
  const std::optional<EmployeeLoan> stored = lock_request(conn, loan.rowpos);
  if (!stored || !stored->pending())
    return {false, QStringLiteral("Loan Status Updated. Can not Delete")};
  // The log text is built from the locked row rather than the caller's copy, so it describes the
  // request as it stood when it was deleted.
  log_work(ctx, *stored, QStringLiteral("DEL CLK"), QStringLiteral("DELETE ") + describe(ctx, *stored));
  conn.exec(QStringLiteral("DELETE FROM employee_loan WHERE rowpos = $1"), {Value(stored->rowpos)});
  tx.commit();
  return {};
}

double previous_outstanding(AppContext& ctx, const QString& ecode, const LoanType& type, const QDate& start_date)
{
  // A type that does not merge takes over nothing, and its approval leaves the older loans open.
  return type.merges ? still_owed(ctx, ecode, type.field, start_date) : 0;
}

QList<int> requests_to_close(const QList<EmployeeLoan>& same_field, const EmployeeLoan& approved)
{
  const double number = approved.loan_number.toDouble();
  QList<int> rows;
  for (const EmployeeLoan& l : same_field) {
    // A request without a date, or with the same date as the approved one, is left alone; only a
    // strictly earlier application can be closed.
    if (!l.loan_date.isValid() || l.loan_date >= approved.loan_date)
      continue;
    // The comparison is by value, not by text: with an approved number of 57, an older request
    // numbered "41" is closed and one numbered "0057" is kept.
    if (Value(l.loan_number).toDouble() != number)
      rows << l.rowpos;
  }
  return rows;
}

LoanOutcome decide_request(AppContext& ctx, EmployeeLoan& loan, const LoanType& type, const LoanDecision& decision)
{
  db::Connection& conn = ctx.CS_BRIMVALETTA;
  db::Transaction tx(conn);
  // An approved loan, and the older ones it closes, are what the employee's months deduct: a month
  // being prepared reads them under this lock, so the decision waits for it or it for the decision.
  db::lock_for_transaction(conn, db::employee_pay_lock(ctx.mCOMPANY_NUMBER, loan.ecode));
  const std::optional<EmployeeLoan> stored = lock_request(conn, loan.rowpos);
  if (!stored || !stored->pending())
    return {false, kNotPending};
  // Merging loans of one employee are decided one at a time, so each takes over what the other left.
  lock_requests_of(ctx, loan.ecode);
  // Whatever the decision does not set comes from the row just read, so changes saved by another
  // workstation before the lock are kept. The caller's loan is overwritten too, but only past the
  // refusal above.
  loan = *stored;
  loan.status = decision.approve ? loan_status::Approved : loan_status::NotApproved;
  loan.hr_remark_by = decision.hr_remark_by;
  loan.hr_remark = decision.hr_remark;
  loan.approval_date = decision.approval_date;
  loan.approved1_by = decision.approved1_by;
  loan.approved2_by = decision.approved2_by;
  loan.loan_type = type.code;
  loan.loan_field = type.field;
  if (decision.approve) {
    // Must be worked out before the older loans are closed and before this approval is stored:
    // still_owed counts approved loans, so it would otherwise miss the old ones or count this one
    // as well.
    const double previous = previous_outstanding(ctx, loan.ecode, type, decision.start_date);
    const SanctionFigures f = sanction_figures(
      {decision.sanctioned, decision.interest, decision.instalments, previous, type.field == kGrantField});
    // The number is the row's own ROWPOS, by which requests_to_close tells this loan from the
    // others.
    loan.loan_number = QString::number(loan.rowpos);
    loan.loan_sanctioned = decision.sanctioned;
    loan.interest_pcnt = f.interest;
    // The total does not depend on the number of instalments, so dropping a fraction here leaves
    // it unchanged: 12.5 is stored as 12. A grant stores 0.
    loan.recovery_months = std::floor(f.instalments);
    loan.start_date = decision.start_date;
    loan.previous_loan_amount = previous;
    loan.total_loan_amount = f.total;
  } else {
    // The interest, months and totals are not touched on a refusal and stay as the stored row had
    // them.
    loan.loan_number = QStringLiteral("0");
    loan.loan_sanctioned = 0;
    loan.start_date = decision.start_date;
  }
  employee_loan_map().update(conn, loan);
  if (decision.approve && type.merges) {
    // The loan just approved is left out by its ROWPOS. Fields are compared without regard to case
    // or trailing blanks.
    const QList<EmployeeLoan> same_field = employee_loan_map().select(
      conn, QStringLiteral("company = $1 AND ecode = $2 AND upper(rtrim(loan_field)) = upper(rtrim($3)) AND rowpos <> $4 "
                    "AND loan_number IS NOT NULL"),
      {Value(loan.company), Value(loan.ecode), Value(loan.loan_field), Value(loan.rowpos)});
    const QList<int> closing = requests_to_close(same_field, loan);
    if (!closing.isEmpty()) {
      QStringList numbers;
      for (int rowpos : closing)
        numbers << QString::number(rowpos);
      log_work(ctx, loan, QStringLiteral("CLOSE"),
               QStringLiteral("UPDATE EMPLOYEE_LOAN SET STATUS='Closed' WHERE ROWPOS IN (%1)").arg(numbers.join(u',')));
      // The list is passed as the text of an integer array: rows 41 and 52 become "{41,52}".
      conn.exec(QStringLiteral("UPDATE employee_loan SET status = $1 WHERE rowpos = ANY($2::integer[])"),
                {Value(loan_status::Closed), Value(QStringLiteral("{%1}").arg(numbers.join(u',')))});
    }
  }
  // The approval and the closings must take effect together, since the new total already contains
  // what the older loans still owed; closing them separately could leave that debt counted twice.
  tx.commit();
  return {};
}
