// Writes a salary register of 100,000 lines through the register's own writer (its workbook form),
// then lays it out and writes it as a formatted workbook, and prints the lines per second and the peak memory.
// Usage: bench_report_export [folder for the files]
#include "bench_main.h"

#include "common/ansi_text.h"
#include "common/app_context.h"
#include "common/report_layout.h"
#include "common/report_text_writer.h"
#include "common/xlsx_writer.h"
#include "salary_documents/payment_register.h"

#include <QDate>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>

namespace {

constexpr int kLines = 100'000;

SalaryHead head(const char* tp, const char* name)
{
  SalaryHead h;
  h.tp = QString::fromLatin1(tp);
  h.description = QString::fromLatin1(name);
  return h;
}

// A salary row of one employee and month, as the register reads it.
RowValues pay_row(int employee, int month)
{
  const double basic = 9000 + (employee % 97) * 125.5;
  const double deductions = (employee % 13 == 0) ? basic * 1.2 : basic * 0.12;
  return {{QStringLiteral("ecode"), Value(QStringLiteral("E%1").arg(employee, 5, 10, QLatin1Char('0')))},
          {QStringLiteral("name"), Value(QStringLiteral("Employee Name %1").arg(employee))},
          {QStringLiteral("father"), Value(QStringLiteral("Guardian %1").arg(employee))},
          {QStringLiteral("edesignation"), Value(QStringLiteral("Operator"))},
          {QStringLiteral("edepartment"), Value(QStringLiteral("DEPARTMENT %1").arg(employee % 40))},
          {QStringLiteral("elocation"), Value(QStringLiteral("PLANT %1").arg(employee % 5))},
          {QStringLiteral("epaymentmode"), Value(QStringLiteral("Bank"))},
          {QStringLiteral("salarytype"), Value(QStringLiteral("A"))},
          {QStringLiteral("wrk"), Value(26.0 + (employee + month) % 5)},
          {QStringLiteral("lop"), Value(double(employee % 3))},
          {QStringLiteral("obasic"), Value(basic)},
          {QStringLiteral("basic"), Value(basic)},
          {QStringLiteral("ohra"), Value(basic * 0.4)},
          {QStringLiteral("hra"), Value(basic * 0.4)},
          {QStringLiteral("pf"), Value(deductions)},
          {QStringLiteral("ptax"), Value(200.0)}};
}

// The salary register of a year's months, through the register's own writer in its workbook form:
// a data line per salary row with department headings, totals and the summary.
long long write_register(const QString& path)
{
  AppContext ctx;
  ctx.APP_NAME = QStringLiteral("PAYROLL");
  RegisterHeads heads{{head("A", "BASIC")}, {head("A", "BASIC"), head("B", "HRA")}, {head("D", "PF"), head("D", "PTAX")}};
  RegisterChoice choice;
  choice.month = QDate(2024, 12, 1);
  choice.order = SalaryRegisterOrder::Department;
  RegisterWriter w(ctx, {1, QStringLiteral("Brimvaletta Works"), QStringLiteral("12 Market Road, Pune")}, heads, choice,
                   RegisterMode::Workbook, path);
  if (!w.begin())
    return 0;
  // Rows come by department, as the register's statement orders them.
  constexpr int kRows = kLines - 220;
  for (int r = 0; r < kRows; ++r) {
    const int department = r * 40 / kRows;
    w.row(pay_row(department + 40 * (r % 2500), r % 12 + 1));
  }
  if (!w.finish())
    return 0;
  long long lines = 0;
  AnsiLineReader reader(path);
  reader.open();
  while (reader.next())
    ++lines;
  return lines;
}

} // namespace

int main(int argc, char** argv)
{
  QTemporaryDir temporary;
  const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : temporary.path();
  const QString text = folder + QStringLiteral("/PAYMENT_REGISTER.TXT");
  const QString workbook = folder + QStringLiteral("/PAYMENT_REGISTER.xlsx");
  QElapsedTimer writing;
  writing.start();
  const long long lines = write_register(text);
  std::printf("register written by its writer: %.2f s\n", writing.elapsed() / 1000.0);
  if (lines == 0) {
    std::fprintf(stderr, "cannot write %s\n", qPrintable(text));
    return 1;
  }
  QElapsedTimer timer;
  timer.start();
  const Workbook book = lay_out_report_file(text, QStringLiteral("|"), QStringLiteral("Payment Register"), {});
  const qint64 laid_out = timer.elapsed();
  QString error;
  if (!write_xlsx(book, workbook, &error)) {
    std::fprintf(stderr, "cannot write the workbook: %s\n", qPrintable(error));
    return 1;
  }
  const double seconds = timer.elapsed() / 1000.0;
  std::printf("report text file: %lld lines, %.1f MB\n", lines, QFileInfo(text).size() / 1e6);
  std::printf("workbook: %lld sheets, %.1f MB; layout %.2f s, written %.2f s\n", static_cast<long long>(book.sheets.size()),
              QFileInfo(workbook).size() / 1e6, laid_out / 1000.0, seconds);
  std::printf("lines per second: %.0f\n", lines / seconds);
  std::printf("peak memory: %.0f MB\n", bench::peak_megabytes());
  return 0;
}
