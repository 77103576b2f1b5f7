#include "payroll/month_run.h"

#include "common/app_context.h"
#include "common/messages.h"
#include "payroll/engine_compute.h"
#include "payroll/engine_prepare.h"
#include "payroll/salary_lists.h"

namespace {

QList<SalaryHead> heads_of(AppContext& ctx, const QDate& date, const QStringList& types, const QStringList& natures = {})
{
  return LOAD_SALARY_STRUCTURE(ctx.CS_BRIMVALETTA, ctx.mCOMPANY_NUMBER, date, types, {}, natures);
}

} // namespace

MonthRunReport run_salary_month(AppContext& ctx, const QDate& date, bool recalc)
{
  MonthRunReport report;
  MonthData month(ctx, date);
  report.employees = static_cast<int>(month.employees.size());

  const QList<SalaryHead> prepare_heads =
    heads_of(ctx, date, {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}, {QStringLiteral("Loan")});
  for (const Employee& e : month.employees) {
    const PrepareResult r = prepare_employee(ctx, month, e, prepare_heads);
    report.prepared += r.prepared ? 1 : 0;
    report.problems << r.skipped;
    if (!r.prepared)
      report.problems << QStringLiteral("Salary not defined for Employee ") + e.ecode;
  }

  month.reload_rows();
  const HeadLists lists{heads_of(ctx, date, {QStringLiteral("A")}), heads_of(ctx, date, {QStringLiteral("B")}),
                        heads_of(ctx, date, {QStringLiteral("D")}), heads_of(ctx, date, {QStringLiteral("X")})};
  const QList<SalaryHead> fixed = fixed_heads_of(ctx.CS_BRIMVALETTA, ctx.mCOMPANY_NUMBER);
  for (const Employee& e : month.employees) {
    const ComputeResult r = compute_employee(ctx, month, e, lists, fixed, recalc);
    switch (r.status) {
    case ComputeResult::Status::Computed: ++report.computed; break;
    case ComputeResult::Status::LeftAlone: ++report.left_alone; break;
    default: report.problems << r.message; break;
    }
  }
  if (!report.problems.isEmpty())
    SHOW_MESSAGE(ctx, 1, report.problems.join(u'\n'), QStringLiteral("48"));
  return report;
}
