// Writes the salary slips of a computed month of 5,000 employees (the generated company of the
// payroll-month benchmark) as one PDF document and as one printer text file, and prints slips per
// second for each. The month is prepared and computed first and is not timed: a slip run spends
// its time there, and the slips themselves should cost little beside it.
#include "bench_database.h"
#include "company.h"

#include "common/app_context.h"
#include "common/services.h"
#include "payroll/engine_month.h"
#include "payroll/month_run.h"
#include "salary_documents/slip_employees.h"
#include "salary_documents/slip_run.h"
#include "salary_documents/slip_writer.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>

namespace {

class NoProgress final : public SlipRunProgress {
public:
  void start(const QString&, int) override {}
  void step() override {}
  void end() override {}
};

// One output of the month's slips, from reading the computed rows to the finished file; returns
// the seconds taken and the file's size. The month's data is read before the clock starts, as the
// run has read it for preparing and computing.
double write_slips(AppContext& ctx, SlipRunRequest::Output output, int& slips, qint64& bytes)
{
  SlipRunRequest request;
  request.output = output;
  request.view = false;
  MonthData month(ctx, bench::kMonth);
  QElapsedTimer t;
  t.start();
  const QList<SlipEmployee> employees = slip_run_list(ctx.CS_BRIMVALETTA, 1, bench::kMonth, false);
  SlipRunReport report;
  NoProgress progress;
  SlipWriter(ctx, month, request).write(employees, progress, report);
  const double seconds = t.elapsed() / 1000.0;
  slips = report.slips;
  bytes = QFileInfo(report.output).size();
  return seconds;
}

} // namespace

int main(int argc, char** argv)
{
  QCoreApplication app(argc, argv);
  // The install folder with the font metrics the PDF writer measures Courier with.
  QTemporaryDir home;
  qputenv("BRIMVALETTA_HOME", home.path().toUtf8());
  QDir().mkpath(home.filePath(QStringLiteral("FONTS")));
  const QDir fonts(QStringLiteral("/usr/share/matplotlib/mpl-data/fonts/pdfcorefonts"));
  for (const QString& f : fonts.entryList({QStringLiteral("*.afm")}))
    QFile::copy(fonts.filePath(f), home.filePath(QStringLiteral("FONTS/") + f));

  int status = 0;
  {
    bench::BenchDatabase bench_db(argc > 1 ? argv[1] : "dbname=postgres", QStringLiteral("bench_slips"));
    AppContext& ctx = bench_db.ctx;
    ctx.APP_NAME = QStringLiteral("PAYROLL");
    QElapsedTimer t;
    t.start();
    bench::create_company(ctx);
    const int employees = run_salary_month(ctx, bench::kMonth, false).employees;
    std::printf("company: %d employees in the month, prepared and computed in %.1f s (not timed below)\n", employees,
                t.elapsed() / 1000.0);

    const struct {
      const char* name;
      SlipRunRequest::Output output;
      double target;
    } outputs[] = {{"PDF", SlipRunRequest::Output::Pdf, 2000}, {"printer text", SlipRunRequest::Output::PrinterText, 0}};
    for (const auto& o : outputs) {
      int slips = 0;
      qint64 bytes = 0;
      const double s = write_slips(ctx, o.output, slips, bytes);
      std::printf("%-12s %5d slips in %5.2f s  %7.0f slips/s  %6.1f MB", o.name, slips, s, slips / s, bytes / 1e6);
      if (o.target > 0)
        std::printf("  (target >= %.0f)", o.target);
      std::printf("\n");
      if (slips != employees)
        status = 1;
    }
  }
  qunsetenv("BRIMVALETTA_HOME");
  return status;
}
