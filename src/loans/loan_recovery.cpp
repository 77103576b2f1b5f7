#include "loans/loan_recovery.h"

#include "common/app_context.h"
#include "db/catalog.h"
#include "payroll/engine_loans.h"

#include <cmath>

QDate recovery_date(const QDate& today) { return QDate(today.year(), today.month(), 1).addDays(-1); }

bool recovered_through_salary(AppContext& ctx, const QString& field)
{
  return field.compare(kGrantField, Qt::CaseInsensitive) != 0 && db::is_safe_identifier(field)
         && db::catalog::column_names(ctx.CS_BRIMVALETTA, QStringLiteral("employee_salary")).contains(field, Qt::CaseInsensitive);
}

double refresh_recovery(AppContext& ctx, const QString& ecode, const QString& field, const QDate& upto, QString& loans)
{
  if (!recovered_through_salary(ctx, field))
    return 0;
  return GET_LOAN_INSTALLMENT(ctx, ecode, field, upto, loans);
}

double outstanding_instalments(double balance, double instalment)
{
  if (!(balance > 0) || !(instalment > 0))
    return 0;
  return std::ceil(balance / instalment);
}
