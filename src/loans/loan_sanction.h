#pragma once

#include <QDate>
#include <QString>

#include <optional>

// The figures of a sanction as the approver sees them, and the checks of the sanction and cash
// fields. Figures worked out here round a half to the even neighbour; the payroll engine's own
// instalment (rounded half away from zero, without the taken-over outstanding) is what is deducted.

struct SanctionInput {
  double sanctioned = 0;
  double interest = 0;      // percent of the principal for the whole term
  double instalments = 0;
  double previous_outstanding = 0;
  bool grant = false;       // the loan type's field is "GRANT"
};

struct SanctionFigures {
  double interest = 0;      // 0 for a grant
  double instalments = 0;   // 0 for a grant; at least 1 otherwise
  double current_loan = 0;  // the sanctioned amount with its interest
  double total = 0;         // current loan and the taken-over outstanding
  double monthly = 0;       // the shown instalment: a fraction rounds up, an exact quotient to even
};

SanctionFigures sanction_figures(const SanctionInput& in);

// A field check's outcome: refused or not, the message to show (may be empty), and the value the
// field takes when the check replaces it.
struct FieldCheck {
  bool accepted = true;
  QString message;
  std::optional<double> value;
  std::optional<QDate> date;
};

// The sanctioned amount: above the requested amount it falls back to it with a message, at 0 or
// below silently. Never refused.
FieldCheck check_sanctioned(double typed, double requested);
FieldCheck check_interest(double typed);      // 0 to 100
FieldCheck check_instalments(double typed);   // above 0
// Deductions start in the approval month or later; an earlier date is refused and the picker is
// set to the first day of today's month.
FieldCheck check_deduct_from(const QDate& start, const QDate& approval_date, const QDate& today);

// Money of a loan: not before the loan's approval date.
FieldCheck check_cash_date(const QDate& date, const QDate& approval_date);
// A payment may bring the loan's payments up to its sanctioned amount, no further: a larger amount
// is refused and cut to what is left.
FieldCheck check_payment(double amount, double paid_before, double sanctioned);
// A receipt may repay at most the loan's outstanding balance: a larger amount is refused and cut
// to the balance.
FieldCheck check_receipt(double amount, double outstanding);
