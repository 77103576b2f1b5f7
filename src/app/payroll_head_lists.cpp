/*
 * Hands the employee windows the payroll's heads and leave types by passing each request on to the
 * payroll's own list functions, with the connection and company given in the call and no state of
 * its own.
 */
#include "app/payroll_head_lists.h"

#include "payroll/salary_lists.h"

QList<FixedHead> PayrollHeadLists::fixed_heads(db::Connection& conn, int company, const QDate& work_date) const
{
  HeadFilter fixed;
  fixed.fix = true;
  QList<FixedHead> heads;
  // The heads keep the order in which the payroll loads them; only three values of each are passed
  // on.
  for (const SalaryHead& h : LOAD_SALARY_STRUCTURE(conn, company, work_date, {QStringLiteral("A"), QStringLiteral("B"),
                                                   QStringLiteral("C"), QStringLiteral("D"), QStringLiteral("E")},
                                                   fixed))
    heads << FixedHead{h.tp, h.description, h.print_name()};
  return heads;
}

QString PayrollHeadLists::leave_total_items(db::Connection& conn, int company) const
{
  return LEAVE_COLUMNS_SQL(conn, company, QStringLiteral("D"));
}

QString PayrollHeadLists::head_total_items(db::Connection& conn, int company) const
{
  return SALARY_COLUMNS_SQL(conn, company, {}, QStringLiteral("D"));
}
