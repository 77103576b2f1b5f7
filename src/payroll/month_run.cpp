#include "payroll/month_run.h"

#include "common/app_context.h"
#include "common/company_connection.h"
#include "common/messages.h"
#include "payroll/engine_compute.h"
#include "payroll/engine_prepare.h"
#include "payroll/salary_lists.h"

#include <QSet>

#include <memory>
#include <utility>

namespace {

QList<SalaryHead> heads_of(AppContext& ctx, const QDate& date, const QStringList& types, const QStringList& natures = {})
{
  return LOAD_SALARY_STRUCTURE(ctx.CS_BRIMVALETTA, ctx.mCOMPANY_NUMBER, date, types, {}, natures);
}

// What the run reads once, and again after a lost connection. The month is read first: from then
// on the salary tables keep their layout, so the head lists read after it stay true.
struct RunData {
  std::unique_ptr<MonthData> month;
  QList<SalaryHead> prepare_heads;
  HeadLists lists;
  QList<SalaryHead> fixed;

  void load(AppContext& ctx, const QDate& date)
  {
    month = std::make_unique<MonthData>(ctx, date);
    prepare_heads = heads_of(ctx, date, {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")},
                             {QStringLiteral("Loan")});
    lists = {heads_of(ctx, date, {QStringLiteral("A")}), heads_of(ctx, date, {QStringLiteral("B")}),
             heads_of(ctx, date, {QStringLiteral("D")}), heads_of(ctx, date, {QStringLiteral("X")})};
    fixed = fixed_heads_of(ctx.CS_BRIMVALETTA, ctx.mCOMPANY_NUMBER);
  }
};

// Reopens the company connection as the query executor does (asking the user whether to go on
// trying) and reads the month again; false when it cannot be restored. The statements the run had
// prepared went with the old connection, so the month is read anew rather than reused.
bool recover(AppContext& ctx, RunData& data, const QDate& date)
{
  data.month.reset();
  QString reconnect;
  if (!OPEN_CONNECTION(ctx, ctx.CS_BRIMVALETTA, reconnect, {}, {}, {}))
    return false;
  try {
    data.load(ctx, date);
  } catch (const db::Error& e) {
    if (!e.connection_lost())
      throw;
    return false;
  }
  return true;
}

enum class Step { Prepare, Compute };

// One employee's step, with what came of it in the report.
void run_step(AppContext& ctx, RunData& data, Step step, const Employee& e, bool recalc, MonthRunReport& report)
{
  if (step == Step::Prepare) {
    const PrepareResult r = prepare_employee(ctx, *data.month, e, data.prepare_heads);
    report.problems << r.skipped;
    if (r.prepared)
      report.prepared << e.ecode;
    else
      report.problems << r.problem;
    return;
  }
  const ComputeResult r = compute_employee(ctx, *data.month, e, data.lists, data.fixed, recalc);
  switch (r.status) {
  case ComputeResult::Status::Computed: report.computed << e.ecode; break;
  case ComputeResult::Status::LeftAlone: ++report.left_alone; break;
  default: report.problems << r.message; break;
  }
}

QString stop_message(const MonthRunReport& report, Step step, const QString& ecode)
{
  return QStringLiteral("The connection to the server was lost while %1 the salary of %2 and could not be restored. "
                        "Prepared %3 and computed %4 of %5 employees. Run the month again when the server is back.")
    .arg(step == Step::Prepare ? QStringLiteral("preparing") : QStringLiteral("computing"), ecode)
    .arg(report.prepared.size())
    .arg(report.computed.size())
    .arg(report.employees);
}

} // namespace

MonthRunReport run_salary_month(AppContext& ctx, const QDate& date, bool recalc)
{
  MonthRunReport report;
  RunData data;
  data.load(ctx, date);
  report.employees = static_cast<int>(data.month->employees.size());

  for (const Step step : {Step::Prepare, Step::Compute}) {
    // The computation works on the rows as the preparation left them.
    bool rows_read = step == Step::Prepare;
    // The employees settled in this step; the computation takes only those prepared, since the
    // others have been reported already.
    QSet<QString> settled;
    QString lost_at;
    for (qsizetype i = 0; i < data.month->employees.size(); ++i) {
      const Employee e = data.month->employees[i];
      if (settled.contains(e.ecode) || (step == Step::Compute && !report.prepared.contains(e.ecode)))
        continue;
      try {
        if (!std::exchange(rows_read, true))
          data.month->reload_rows();
        run_step(ctx, data, step, e, recalc, report);
        settled.insert(e.ecode);
      } catch (const db::Error& x) {
        if (!x.connection_lost())
          throw;
        // The employee's work was one transaction, which the server rolled back; it is done again
        // once the connection is back, but not a second time.
        if (lost_at == e.ecode || !recover(ctx, data, date)) {
          report.stopped = true;
          report.problems << stop_message(report, step, e.ecode);
          break;
        }
        lost_at = e.ecode;
        rows_read = true; // read again with the month
        report.problems << QStringLiteral("The connection to the server was lost while working on the salary of %1; "
                                          "it was restored and the run went on")
                             .arg(e.ecode);
        i = -1;
      }
    }
    if (report.stopped)
      break;
  }
  if (!report.problems.isEmpty())
    SHOW_MESSAGE(ctx, 1, report.problems.join(u'\n'), QStringLiteral("48"));
  return report;
}
