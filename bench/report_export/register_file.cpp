#include "register_file.h"

#include "console_services.h"
#include "register_row.h"

#include "common/ansi_text.h"
#include "common/app_context.h"
#include "salary_documents/payment_register.h"

#include <QDate>
#include <QElapsedTimer>

namespace {

SalaryHead head(const char* tp, const char* name)
{
  SalaryHead h;
  h.tp = QString::fromLatin1(tp);
  h.description = QString::fromLatin1(name);
  return h;
}

// A salary row of one employee and month, as the register reads it: computed since its data last
// changed, so that the register prints it.
RowValues pay_row(int employee, int month)
{
  const RegisterPay pay = register_pay(employee, month);
  return {{QStringLiteral("ecode"), Value(pay.code)},
          {QStringLiteral("name"), Value(pay.name)},
          {QStringLiteral("father"), Value(pay.guardian)},
          {QStringLiteral("edesignation"), Value(QStringLiteral("Operator"))},
          {QStringLiteral("edepartment"), Value(QStringLiteral("DEPARTMENT %1").arg(employee % 40))},
          {QStringLiteral("elocation"), Value(QStringLiteral("PLANT %1").arg(employee % 5))},
          {QStringLiteral("epaymentmode"), Value(QStringLiteral("Bank"))},
          {QStringLiteral("salarytype"), Value(QStringLiteral("A"))},
          {QStringLiteral("wrk"), Value(pay.wrk)},
          {QStringLiteral("lop"), Value(pay.lop)},
          {QStringLiteral("obasic"), Value(pay.basic)},
          {QStringLiteral("basic"), Value(pay.basic)},
          {QStringLiteral("ohra"), Value(pay.hra)},
          {QStringLiteral("hra"), Value(pay.hra)},
          {QStringLiteral("pf"), Value(pay.pf)},
          {QStringLiteral("ptax"), Value(pay.ptax)},
          {QStringLiteral("documented"), Value(true)}};
}

} // namespace

RegisterFigures write_register(const QString& path, int lines)
{
  AppContext ctx;
  ctx.APP_NAME = QStringLiteral("PAYROLL");
  ctx.machine = std::make_unique<bench::ConsoleMachine>(); // the workstation's locale formats the amounts
  RegisterHeads heads{{head("A", "BASIC")}, {head("A", "BASIC"), head("B", "HRA")}, {head("D", "PF"), head("D", "PTAX")}};
  RegisterChoice choice;
  choice.month = QDate(2024, 12, 1);
  choice.order = SalaryRegisterOrder::Department;
  RegisterWriter w(ctx, {1, QStringLiteral("Brimvaletta Works"), QStringLiteral("12 Market Road, Pune")}, heads, choice,
                   RegisterMode::Workbook, path);
  RegisterFigures figures;
  // The writer's own time: the rows it is handed stand for the register's query, which is not timed.
  QElapsedTimer timer;
  qint64 writing = 0;
  timer.start();
  if (!w.begin())
    return figures;
  writing += timer.nsecsElapsed();
  // Rows come by department, as the register's statement orders them. The register adds about
  // 220 lines of its own (banners, headings, totals) at forty departments.
  const int rows = lines - 220;
  figures.rows.reserve(static_cast<size_t>(rows));
  for (int r = 0; r < rows; ++r) {
    const int department = r * 40 / rows;
    const int employee = department + 40 * (r % 2500);
    const int month = r % 12 + 1;
    const RowValues row = pay_row(employee, month);
    timer.restart();
    w.row(row);
    writing += timer.nsecsElapsed();
    figures.rows.push_back({employee, month});
  }
  timer.restart();
  if (!w.finish())
    return figures;
  writing += timer.nsecsElapsed();
  figures.seconds = writing / 1e9;
  AnsiLineReader reader(path);
  reader.open();
  while (reader.next_bytes())
    ++figures.lines;
  return figures;
}
