#pragma once

#include "loans/loan_requests.h"
#include "payroll/loan_records.h"

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

struct AppContext;

// Money paid out on a loan and repaid in cash. Payments and receipts are two numbered series per
// company; a number is taken inside the save's transaction, so two workstations saving at once
// get two numbers.

// The loan's cash rows in order of entry (its number compared as text, a Null as empty text).
QList<LoanCash> loan_cash_rows(AppContext& ctx, const EmployeeLoan& loan);

// The same rows as the cash grid lists them: its six columns under their headings first.
Recordset loan_cash_list(AppContext& ctx, const EmployeeLoan& loan);
inline constexpr int kLoanCashColumns = 6;

// What has been paid out on the loan so far.
double loan_payments(AppContext& ctx, const EmployeeLoan& loan);

// What is still to be repaid on the loan: its total less its receipts and the deductions through
// its salary column so far, as the payroll engine counts them.
double loan_balance(AppContext& ctx, const EmployeeLoan& loan);

struct CashEntry {
  QString type;       // "Payment" or "Receipt"
  QDate date;
  double amount = 0;
  QString remarks;
};

// A save refused with its message; `cut_to` is the amount the entry may have instead.
struct CashOutcome {
  bool ok = false;
  QString message;
  std::optional<double> cut_to;
  LoanCash row;       // the saved row with its number
};

// Saves the entry for an approved loan: a payment up to the sanctioned amount, a receipt up to
// the balance, dated on or after the approval.
CashOutcome save_loan_cash(AppContext& ctx, const EmployeeLoan& loan, const CashEntry& entry);

// What the loan owed just before a receipt: its total less the receipts entered before it and the
// deductions of the salary months up to the receipt's month.
double outstanding_before(AppContext& ctx, const EmployeeLoan& loan, const LoanCash& receipt);
