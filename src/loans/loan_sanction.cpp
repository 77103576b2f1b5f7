/*
 * Works out the figures of a sanction and checks typed values against their limits, using only the
 * arguments and no stored state. A check returns a default FieldCheck when the value stands,
 * otherwise a message, a replacement or both.
 */
#include "loans/loan_sanction.h"

#include "common/value_format.h"

#include <algorithm>

SanctionFigures sanction_figures(const SanctionInput& in)
{
  SanctionFigures f;
  f.interest = in.grant ? 0 : in.interest;
  f.instalments = in.grant ? 0 : (in.instalments == 0 ? 1 : in.instalments);
  // Interest is charged once for the whole term: 10000 at 10 percent becomes 11000 whatever the
  // number of instalments.
  f.current_loan = in.sanctioned > 0 && f.interest > 0 ? round_half_even(in.sanctioned * (1 + f.interest / 100))
                                                       : in.sanctioned;
  f.total = f.current_loan + in.previous_outstanding;
  // The added half lifts fractions: 1000 over 3 is 333.33, then 333.83, so 334. An exact 250
  // becomes 250.5 and stays 250, but 251 becomes 252. A grant has 0 instalments and must skip the
  // division.
  f.monthly = in.grant ? 0 : round_half_even(f.total / f.instalments + 0.5);
  return f;
}

FieldCheck check_sanctioned(double typed, double requested)
{
  if (typed > requested)
    return {true, QStringLiteral("Cannot Sanction Amount more than Requested"), requested, {}};
  if (typed <= 0)
    return {true, {}, requested, {}};
  return {};
}

FieldCheck check_interest(double typed)
{
  if (typed < 0 || typed > 100)
    return {false, QStringLiteral("Invalid rate of Interest"), {}, {}};
  return {};
}

FieldCheck check_instalments(double typed)
{
  if (typed <= 0)
    return {false, QStringLiteral("Invalid Installements"), {}, {}};
  return {};
}

FieldCheck check_deduct_from(const QDate& start, const QDate& approval_date, const QDate& today)
{
  if (start >= QDate(approval_date.year(), approval_date.month(), 1))
    return {};
  return {false, QStringLiteral("Deductions cannot start before the Sanction Date"), {},
          QDate(today.year(), today.month(), 1)};
}

FieldCheck check_cash_date(const QDate& date, const QDate& approval_date)
{
  if (date >= approval_date)
    return {};
  return {false, QStringLiteral("Cash Cannot be received before the Loan Approval Date"), {}, {}};
}

FieldCheck check_payment(double amount, double paid_before, double sanctioned)
{
  if (amount + paid_before <= sanctioned)
    return {};
  // With 5000 sanctioned and 4200 paid, 1000 is refused and 800 offered. The offer does not go
  // below 0.
  return {false, QStringLiteral("Cannot pay more than Sanctioned Amount"), std::max(0.0, sanctioned - paid_before), {}};
}

FieldCheck check_receipt(double amount, double outstanding)
{
  if (amount <= outstanding)
    return {};
  return {false, QStringLiteral("Cannot receive more than the Outstanding Amount"), std::max(0.0, outstanding), {}};
}
