/*
 * Answers what a loan has repaid, deducts and still owes by asking the payroll engine.
 * recovered_through_salary decides the route: engine states for a salary column, plain loan rows
 * with their receipts for the rest.
 */
#include "loans/loan_recovery.h"

#include "common/app_context.h"
#include "common/dates.h"
#include "db/catalog.h"

#include <cmath>

// 15 March 2024 gives 29 February 2024, and a day in January gives 31 December of the year before.
QDate recovery_date(const QDate& today) { return QDate(today.year(), today.month(), 1).addDays(-1); }

bool recovered_through_salary(AppContext& ctx, const QString& field)
{
  return field.compare(kGrantField, Qt::CaseInsensitive) != 0 && db::is_safe_identifier(field)
         && db::catalog::column_names(ctx.CS_BRIMVALETTA, QStringLiteral("employee_salary")).contains(field, Qt::CaseInsensitive);
}

QList<LoanState> loan_repayments(AppContext& ctx, const QString& ecode, const QString& field, const QDate& upto)
{
  if (recovered_through_salary(ctx, field))
    return read_loan_states(ctx.CS_BRIMVALETTA, ctx.mCOMPANY_NUMBER, field, upto, ecode).value(ecode);
  return read_loan_rows(ctx.CS_BRIMVALETTA, ctx.mCOMPANY_NUMBER, field, {ecode}).value(ecode);
}

double month_instalment(AppContext& ctx, const QString& ecode, const QString& field)
{
  if (!recovered_through_salary(ctx, field))
    return 0;
  return loan_instalment(loan_repayments(ctx, ecode, field, recovery_date(ctx.clock->today())), field).total;
}

double refresh_recovery(AppContext& ctx, const QString& ecode, const QString& field, const QDate& upto, QString& loans)
{
  if (!recovered_through_salary(ctx, field))
    return 0;
  return GET_LOAN_INSTALLMENT(ctx, ecode, field, upto, loans);
}

double still_owed(AppContext& ctx, const QString& ecode, const QString& field, const QDate& before)
{
  double owed = 0;
  // A loan without a total counts as 0, and one repaid beyond its total lowers the sum.
  for (const LoanState& s : loan_repayments(ctx, ecode, field, MONTH_FIRST_DATE(before)))
    owed += s.loan.total_loan_amount.value_or(0) - s.paid_amt - s.recovered_amt;
  return owed;
}

double outstanding_instalments(double balance, double instalment)
{
  // Both must be above 0 before the division. A balance of 1000 at 300 is 3.33 instalments, so 4.
  if (!(balance > 0) || !(instalment > 0))
    return 0;
  return std::ceil(balance / instalment);
}
