#pragma once

#include "loans/loan_sanction.h"
#include "loans/loan_types.h"
#include "db/recordset.h"
#include "payroll/loan_records.h"

#include <QList>
#include <QString>

struct AppContext;

// Loan requests from entry to decision. Every change runs in one transaction that first locks the
// request and finds it still pending, so two workstations never both change or decide one request.

inline const QString kLoanWindow = QStringLiteral("FRM_EMPLOYEE_LOAN_REQUISITION");

// What a save or delete came to: done, or refused with the message to show.
struct LoanOutcome {
  bool ok = true;
  QString message;
};

// What the user is told when another workstation entering or deciding the employee's requests
// kept them past the lock wait.
QString requests_held_message();

// The employee's requests, newest application first; only the pending ones when asked.
QList<EmployeeLoan> employee_loans(AppContext& ctx, const QString& ecode, bool pending_only = false);

// The same requests as the loan history grid lists them: its eight columns under their headings
// first, then every column of the row.
Recordset loan_history_list(AppContext& ctx, const QString& ecode, bool pending_only = false);
inline constexpr int kLoanHistoryColumns = 8;

// Why the employee cannot apply for a fresh loan: any request still pending blocks it.
QString new_request_refusal(AppContext& ctx, const QString& ecode);

// Saves a request as entered: a new one (ROWPOS 0) with none of the decision's fields, a pending
// one as changed. A decided request is refused.
LoanOutcome save_request(AppContext& ctx, EmployeeLoan& loan);

// Deletes a pending request after writing to the work log which request goes.
LoanOutcome delete_request(AppContext& ctx, const EmployeeLoan& loan);

// The outstanding a merging loan of this type takes over from the employee's older approved loans:
// what is still owed on them when the merging loan's deductions start (the month of `start_date`).
// The older loans are closed by the approval, so whatever was deducted from that month on is the
// merging loan's.
double previous_outstanding(AppContext& ctx, const QString& ecode, const LoanType& type, const QDate& start_date);

// The decision on a pending request as the approver entered it: status, HR remark, approvers and,
// for an approval, the sanction terms. The figures are worked out again inside the save, so the
// outstanding taken over is the one of the loans it closes.
struct LoanDecision {
  bool approve = true;
  QString hr_remark_by;
  QString hr_remark;
  QDate approval_date;
  QString approved1_by, approved2_by;
  double sanctioned = 0;
  double interest = 0;
  double instalments = 0;
  QDate start_date;
};

// Records the decision. An approval of a merging type closes the employee's older requests of the
// same loan field (with a work-log row first); a refusal stores number "0" and no sanction.
LoanOutcome decide_request(AppContext& ctx, EmployeeLoan& loan, const LoanType& type, const LoanDecision& decision);

// The older requests an approval closes, out of the employee's other numbered requests of the same
// field: those applied for before it whose number, read as a number (empty as 0), is not the
// approval's. Requests without a number (Null) are never closed.
QList<int> requests_to_close(const QList<EmployeeLoan>& same_field, const EmployeeLoan& approved);
