// Writes the salary slips of a computed month of 5,000 employees (the generated company of the
// payroll-month benchmark) as one PDF document and as one printer text file, and prints slips per
// second for each. The month is prepared and computed first and is not timed: a slip run spends
// its time there, and the slips themselves should cost little beside it. The text of a sample of
// slips is then checked against the computed rows, and the program ends with its aim.
#include "aims.h"
#include "bench_database.h"
#include "bench_main.h"
#include "company.h"
#include "slip_check.h"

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

constexpr double kLeastPdfSlipsPerSecond = 2000;
constexpr int kCheckEvery = 97; // every 97th employee's slip is read back

// One output of the month's slips, from reading the computed rows to the finished file; returns
// the seconds taken, and the number of slips and the file. The month's data is read before the
// clock starts, as the run has read it for preparing and computing.
double write_slips(AppContext& ctx, SlipRunRequest::Output output, int& slips, QString& file)
{
  SlipRunRequest request;
  request.output = output;
  request.view = false;
  QElapsedTimer t;
  t.start();
  const QList<SlipEmployee> employees = slip_run_list(ctx.CS_BRIMVALETTA, 1, bench::kMonth, false);
  SlipRunReport report;
  NoProgress progress;
  SlipWriter(ctx, bench::kMonth, request).write(employees, progress, report);
  const double seconds = t.elapsed() / 1000.0;
  slips = report.slips;
  file = report.output;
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
      QStringList (*pages)(const QString&);
    } outputs[] = {{"PDF", SlipRunRequest::Output::Pdf, pdf_pages},
                   {"printer text", SlipRunRequest::Output::PrinterText, printer_pages}};
    double pdf_rate = 0;
    for (const auto& o : outputs) {
      int slips = 0;
      QString file;
      const double s = write_slips(ctx, o.output, slips, file);
      const bool pdf = o.output == SlipRunRequest::Output::Pdf;
      std::printf("%-12s %5d slips in %5.2f s  %7s slips/s  %6.1f MB\n", o.name, slips, s,
                  qPrintable(pdf ? bench::figure_text(slips / s, kLeastPdfSlipsPerSecond, bench::AimSide::AtLeast, 0)
                                 : QString::number(slips / s, 'f', 0)),
                  QFileInfo(file).size() / 1e6);
      if (pdf)
        pdf_rate = slips / s;
      QStringList problems = check_slips(ctx.CS_BRIMVALETTA, 1, bench::kMonth, o.pages(file), kCheckEvery);
      if (slips != employees)
        problems.prepend(QStringLiteral("%1 slips for %2 employees").arg(slips).arg(employees));
      if (bench::report_problems(QStringLiteral("the %1 slips read back").arg(QLatin1String(o.name)), problems))
        std::printf("%-12s slips read back: code, name and net payable of every %dth employee as computed\n", o.name,
                    kCheckEvery);
      else
        status = 1;
    }
    bench::print_aim(QStringLiteral("PDF slips per second"), pdf_rate, kLeastPdfSlipsPerSecond, bench::AimSide::AtLeast,
                     {}, 0);
  }
  qunsetenv("BRIMVALETTA_HOME");
  return status;
}
