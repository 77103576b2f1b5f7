// Writes a year's payment register as a report text file of 100,000 lines, then lays it out and
// writes it as a formatted workbook, and prints the lines per second and the peak memory.
// Usage: bench_report_export [folder for the files]
#include "common/report_layout.h"
#include "common/report_text_writer.h"
#include "common/xlsx_writer.h"

#include <QDate>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <cstdio>

namespace {

constexpr int kLines = 100'000;

QList<ReportCell> pay_row(int employee, int month)
{
  const double basic = 9000 + (employee % 97) * 125.5;
  const double deductions = (employee % 13 == 0) ? basic * 1.2 : basic * 0.12;
  return {ReportCell::text_of(QStringLiteral("E%1").arg(employee, 5, 10, QLatin1Char('0'))),
          ReportCell::text_of(QStringLiteral("Employee Name %1").arg(employee)),
          ReportCell::text_of(QStringLiteral("STATE BANK BRANCH %1").arg(employee % 40)),
          ReportCell::text_of(QStringLiteral("%1").arg(30000000000LL + employee * 7919LL)),
          ReportCell::number(26 + (employee + month) % 5, 0),
          ReportCell::number(basic, 2),
          ReportCell::number(basic * 0.4, 2),
          ReportCell::number(deductions, 2),
          ReportCell::number(basic * 1.4 - deductions, 2),
          ReportCell::text_of(QDate(2024, month, 28).toString(QStringLiteral("dd/MM/yyyy")))};
}

long long write_register(const QString& path)
{
  ReportTextWriter w(path);
  if (!w.open())
    return 0;
  w.banner(BannerKind::Stamp, QStringLiteral("Printed 15/03/2025 10:30"));
  w.banner(BannerKind::CompanyName, QStringLiteral("Brimvaletta Works"));
  w.banner(BannerKind::CompanyAddress, QStringLiteral("12 Market Road, Pune"));
  w.banner(BannerKind::ReportInfo, QStringLiteral("Payment Register 2024"));
  const ReportCell blank{};
  w.header({blank, blank, ReportCell{"Bank"}.spanning(2), blank, ReportCell{"Salary"}.spanning(4), blank});
  w.header({ReportCell{"Code"}.merged_up(), ReportCell{"Name"}.merged_up(), ReportCell{"Branch"}, ReportCell{"Account"},
            ReportCell{"Days"}.merged_up(), ReportCell{"Basic"}, ReportCell{"HRA"}, ReportCell{"Deductions"},
            ReportCell{"Net"}, ReportCell{"Paid On"}.merged_up()});
  long long lines = 6;
  const int per_month = (kLines - lines) / 12 - 2;
  for (int month = 1; month <= 12; ++month) {
    w.heading(1, {ReportCell::text_of(QDate(2024, month, 1).toString(QStringLiteral("MMMM yyyy")))});
    for (int e = 1; e <= per_month; ++e)
      w.data(pay_row(e, month));
    w.sub_total({ReportCell::text_of(QStringLiteral("Month total")), blank, blank, blank, blank,
                 ReportCell::formula_of(QStringLiteral("=SUM(F1:F10)"))});
    lines += per_month + 2;
  }
  for (; lines < kLines; ++lines)
    w.data(pay_row(static_cast<int>(lines), 12));
  return w.close() ? lines : 0;
}

double peak_megabytes()
{
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss / 1024.0;
}

} // namespace

int main(int argc, char** argv)
{
  QTemporaryDir temporary;
  const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : temporary.path();
  const QString text = folder + QStringLiteral("/PAYMENT_REGISTER.TXT");
  const QString workbook = folder + QStringLiteral("/PAYMENT_REGISTER.xlsx");
  const long long lines = write_register(text);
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
  std::printf("peak memory: %.0f MB\n", peak_megabytes());
  return 0;
}
