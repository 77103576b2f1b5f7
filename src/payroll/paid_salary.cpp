/*
 * Tells whether an employee's regular month is paid and whether that payment stands in the ledger,
 * and words the refusal to change it. The ledger entry is recognised by its narration, so the
 * query must bind the text paid_narration builds. save_employee_month asks after taking the
 * month's lock.
 */
#include "payroll/paid_salary.h"

#include "common/dates.h"
#include "employees/employee.h"
#include "employees/unpaid_salary.h"

#include <QLocale>

// The C locale keeps the month's name the same on every workstation, as the ledger is matched on
// the exact text: 15 April 2024 gives "Salary Paid for Apr-2024".
QString paid_narration(const QDate& month)
{
  return QStringLiteral("Salary Paid for ") + QLocale::c().toString(MONTH_FIRST_DATE(month), QStringLiteral("MMM-yyyy"));
}

// `narration` is the number of the caller's parameter that holds the text, not the text itself: 4
// yields $4.
QString posted_paid_sql(const QString& alias, int narration)
{
  return QStringLiteral(
           "(COALESCE(%1.salarytype, 'A') = 'A' AND %1.spaid::date <> DATE '1900-01-01' AND EXISTS (SELECT 1 FROM "
           "employee_master pm JOIN ledger pl ON pl.company = pm.company AND pl.vctp = 'JVSPD' "
           "AND pl.vcdt = %1.spaid::date AND pl.mcode = pm.salaryac AND pl.nart = $%2 "
           "WHERE pm.company = %1.company AND pm.ecode = %1.ecode))")
    .arg(alias)
    .arg(narration);
}

QString paid_mark_sql()
{
  return QStringLiteral("UPDATE employee_salary SET spaid = $1, spaidac = $2 WHERE company = $3 AND rowpos = $4");
}

QString paid_month_refusal(db::Connection& conn, int company, const QString& ecode, const QDate& month)
{
  const QString code = normal_code(ecode);
  const QDate first = MONTH_FIRST_DATE(month);
  const db::Result r = conn.exec(QStringLiteral("SELECT ") + posted_paid_sql(QStringLiteral("s"), 4)
                                   + QStringLiteral(" FROM employee_salary s WHERE ") + kRowsOfEmployee
                                   + QStringLiteral(" AND mth = $3 AND COALESCE(salarytype, 'A') = 'A' AND NOT ")
                                   + kUnpaidSalary + QStringLiteral(" ORDER BY rowpos LIMIT 1"),
                                 {Value(company), Value(code), Value(first), Value(paid_narration(first))});
  // No regular row, or only an unpaid one: the month may be changed.
  if (r.rows() == 0)
    return {};
  return QStringLiteral("The salary of %1 for %2 is paid%3: its month cannot be changed. Mark it unpaid in the "
                        "Salary Disbursement Sheet to change it.")
    .arg(code, QLocale::c().toString(first, QStringLiteral("MMMM yyyy")),
         r.value(0, 0).toBool() ? QStringLiteral(" and posted to the ledger") : QString());
}
