#include "register_file.h"

#include "console_services.h"

#include "common/ansi_text.h"
#include "common/app_context.h"
#include "salary_documents/payment_register.h"

#include <QDate>
#include <QElapsedTimer>

namespace {

constexpr int kLines = 100'000;

SalaryHead head(const char* tp, const char* name)
{
  SalaryHead h;
  h.tp = QString::fromLatin1(tp);
  h.description = QString::fromLatin1(name);
  return h;
}

struct Pay {
  QString code;
  double basic;
  double pf;
  // Basic and house rent less provident fund and professional tax, as the register works it.
  double net() const { return basic + basic * 0.4 - (pf + 200.0); }
};

Pay pay_of(int employee)
{
  const double basic = 9000 + (employee % 97) * 125.5;
  return {QStringLiteral("E%1").arg(employee, 5, 10, QLatin1Char('0')), basic,
          (employee % 13 == 0) ? basic * 1.2 : basic * 0.12};
}

// A salary row of one employee and month, as the register reads it.
RowValues pay_row(int employee, int month)
{
  const Pay pay = pay_of(employee);
  return {{QStringLiteral("ecode"), Value(pay.code)},
          {QStringLiteral("name"), Value(QStringLiteral("Employee Name %1").arg(employee))},
          {QStringLiteral("father"), Value(QStringLiteral("Guardian %1").arg(employee))},
          {QStringLiteral("edesignation"), Value(QStringLiteral("Operator"))},
          {QStringLiteral("edepartment"), Value(QStringLiteral("DEPARTMENT %1").arg(employee % 40))},
          {QStringLiteral("elocation"), Value(QStringLiteral("PLANT %1").arg(employee % 5))},
          {QStringLiteral("epaymentmode"), Value(QStringLiteral("Bank"))},
          {QStringLiteral("salarytype"), Value(QStringLiteral("A"))},
          {QStringLiteral("wrk"), Value(26.0 + (employee + month) % 5)},
          {QStringLiteral("lop"), Value(double(employee % 3))},
          {QStringLiteral("obasic"), Value(pay.basic)},
          {QStringLiteral("basic"), Value(pay.basic)},
          {QStringLiteral("ohra"), Value(pay.basic * 0.4)},
          {QStringLiteral("hra"), Value(pay.basic * 0.4)},
          {QStringLiteral("pf"), Value(pay.pf)},
          {QStringLiteral("ptax"), Value(200.0)}};
}

} // namespace

RegisterFigures write_register(const QString& path)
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
  // Rows come by department, as the register's statement orders them.
  constexpr int kRows = kLines - 220;
  for (int r = 0; r < kRows; ++r) {
    const int department = r * 40 / kRows;
    const int employee = department + 40 * (r % 2500);
    const RowValues row = pay_row(employee, r % 12 + 1);
    timer.restart();
    w.row(row);
    writing += timer.nsecsElapsed();
    const Pay pay = pay_of(employee);
    figures.net_total += pay.net();
    if (r % kSampleEvery == 0)
      figures.sample << qMakePair(pay.code, pay.net());
  }
  figures.employees = kRows;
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
