#pragma once

#include "db/record_map.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

// The two loan tables, described once for every reader and writer: the payroll engine recovers
// approved loans through the salary column each names and rewrites RECOVERED_AMOUNT; the loan
// window requests, decides and pays them; the loan documents and the status report read them.

// One request for a loan, advance or grant, from application to closing (EMPLOYEE_LOAN).
struct EmployeeLoan {
  int rowpos = 0;            // the request's number
  int company = 0;
  QString ecode;
  QString loan_type;         // code (ABVR) of the loan type
  QString loan_field;        // salary column of the recovery: "GRANT", "LOAN" or the type's code
  QDate loan_date;
  std::optional<double> loan_required;
  QString reason;
  QString surety1_ecode, surety2_ecode, surety3_ecode, surety4_ecode, surety5_ecode, surety6_ecode;
  QString remark1_by, remark2_by;
  QString remark1, remark2;
  QString status;            // empty while pending; "Approved", "Not Approved" or "Closed"
  QString hr_remark_by;
  QString hr_remark;
  QString loan_number;       // approval number: empty while pending, "0" when refused
  QDate approval_date;
  QString approved1_by, approved2_by;
  std::optional<double> loan_sanctioned;
  std::optional<double> interest_pcnt;
  std::optional<double> recovery_months;
  QDate start_date;          // any day of the first deduction month
  std::optional<double> previous_loan_amount;
  std::optional<double> total_loan_amount;
  std::optional<double> recovered_amount; // written by the payroll engine only

  QStringList sureties() const;
  void set_sureties(const QStringList& codes);
  bool pending() const;
  bool approved() const;
  // TOTAL_LOAN_AMOUNT less RECOVERED_AMOUNT, Null counting 0.
  double outstanding() const { return total_loan_amount.value_or(0) - recovered_amount.value_or(0); }
};

// One payment of a loan to the employee or one repayment in cash (EMPLOYEE_LOAN_CASH).
struct LoanCash {
  int rowpos = 0;            // order of entry
  int company = 0;
  QString ecode;
  QString loan_number;
  int rec_no = 0;            // numbered per company and type
  QDate rec_date;
  QString type;              // "Payment" or "Receipt"
  double rec_amount = 0;
  QString remarks;
  QString euser;
  QDateTime edate;
  QString esystem;
};

const db::RecordMap<EmployeeLoan>& employee_loan_map();
const db::RecordMap<LoanCash>& loan_cash_map();

namespace loan_status {
inline const QString Approved = QStringLiteral("Approved");
inline const QString NotApproved = QStringLiteral("Not Approved");
inline const QString Closed = QStringLiteral("Closed");
} // namespace loan_status

namespace loan_cash_type {
inline const QString Payment = QStringLiteral("Payment");
inline const QString Receipt = QStringLiteral("Receipt");
} // namespace loan_cash_type

// Salary columns of the recovery that are not a loan type's own code.
inline const QString kGrantField = QStringLiteral("GRANT"); // never recovered
inline const QString kMergedField = QStringLiteral("LOAN"); // every merging loan type

// A stored status compared without regard to letter case and trailing blanks: statuses were typed
// by hand and stored in either case, padded or not.
bool same_status(const QString& stored, const QString& status);
