// Writes a salary register of 100,000 lines through the register's own writer (its workbook form),
// exports it to a formatted workbook as a report's "Export to Excel" does, and has libxlsxwriter
// alone write the same cells (the floor); the two take turns three times, the ratio is taken within
// each turn and judged on the median of the turns, and the turn that took least time in all gives
// the other figures. Prints the time of each, the lines per
// second of the whole export (the register's writer counted) and its peak memory, reads every cell
// of the workbook back to check it against the register, and ends with its aims.
// Usage: bench_report_export [folder for the files]
#include "aims.h"
#include "bench_main.h"
#include "console_services.h"
#include "library_alone.h"
#include "read_back.h"
#include "register_file.h"

#include "common/app_context.h"
#include "reports/excel_export.h"
#include "reports/report_layout.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

namespace {

constexpr double kMostTimesTheFloor = 1.5;
constexpr double kMostMegabytes = 200;
constexpr int kTurns = 3;

int run(int argc, char** argv)
{
  QTemporaryDir temporary;
  const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : temporary.path();
  // The export saves the workbook in the REPORTS folder of the installation.
  qputenv("BRIMVALETTA_HOME", QFile::encodeName(folder));
  const QString text = folder + QStringLiteral("/PAYMENT_REGISTER.TXT");
  const QString workbook = folder + QStringLiteral("/REPORTS/PAYMENT_REGISTER.xlsx");
  const QString kept_text = folder + QStringLiteral("/PAYMENT_REGISTER_COPY.TXT");
  std::printf("load average %s\n", qPrintable(bench::load_average()));

  AppContext ctx;
  ctx.ui = std::make_unique<bench::ConsoleUi>(); // asked whether to load the long report unformatted, it does not say yes
  ctx.clock = std::make_unique<bench::SystemClock>();
  ctx.desktop = std::make_unique<bench::NoDesktop>();
  ctx.settings.sheet_password = QStringLiteral("BENCHSHEET");
  RegisterFigures figures;
  RecordedCells cells;
  double peak = 0;
  double registers = 0, exports = 0, whole = 0, floor = 0;
  bench::RoundRatios ratios(QStringLiteral("whole export against libxlsxwriter alone"), kMostTimesTheFloor,
                            bench::AimSide::AtMost);
  for (int turn = 0; turn < kTurns; ++turn) {
    figures = write_register(text);
    if (figures.lines == 0) {
      std::fprintf(stderr, "cannot write %s\n", qPrintable(text));
      return 1;
    }
    // The export deletes the report text file once the workbook is written; the floor reads a copy.
    if (turn == 0) {
      QFile::remove(kept_text);
      QFile::copy(text, kept_text);
    }
    QElapsedTimer timer;
    timer.start();
    if (!EXPORT_TO_EXCEL(ctx, text, QStringLiteral("|"), QStringLiteral("Salary Register"))) {
      std::fprintf(stderr, "cannot export the register\n");
      return 1;
    }
    const double exported = timer.nsecsElapsed() / 1e9;
    if (turn == 0) {
      peak = bench::peak_megabytes(); // before the floor's cells are held
      cells.finish(stream_report_file(kept_text, QStringLiteral("|"), QStringLiteral("Salary Register"), {}, cells));
    }
    const double alone = cells.write_alone(folder + QStringLiteral("/LIBRARY_ALONE.xlsx"));
    if (alone < 0) {
      std::fprintf(stderr, "libxlsxwriter alone could not write the cells\n");
      return 1;
    }
    std::printf("turn %d: register %.2f s, export %.2f s, libxlsxwriter alone %.2f s: %.3fx (load %s)\n", turn + 1,
                figures.seconds, exported, alone, (figures.seconds + exported) / alone,
                qPrintable(bench::load_average()));
    ratios.add((figures.seconds + exported) / alone);
    if (turn == 0 || figures.seconds + exported + alone < whole + floor) {
      registers = figures.seconds;
      exports = exported;
      whole = figures.seconds + exported;
      floor = alone;
    }
  }
  std::printf("report text file: %lld lines, %.1f MB\n", figures.lines, QFileInfo(kept_text).size() / 1e6);
  std::printf("in the turn of the least time:\n");
  std::printf("register written by its writer: %.2f s\n", registers);
  std::printf("exported to the workbook (layout and workbook): %.2f s, %.1f MB\n", exports,
              QFileInfo(workbook).size() / 1e6);
  std::printf("the same cells by libxlsxwriter alone (the floor): %.2f s\n", floor);
  std::printf("whole export (the register's writer counted): %.2f s, %.0f lines per second\n", whole,
              figures.lines / whole);
  std::printf("peak memory of the export: %.0f MB\n", peak);
  ratios.print();

  SpreadsheetReader reader(workbook);
  QStringList problems = check_workbook(reader, kept_text, figures);
  if (!reader.error().isEmpty())
    problems.prepend(reader.error());
  const bool right = bench::report_problems(QStringLiteral("the workbook read back"), problems);
  if (right)
    std::printf("workbook read back: every cell of its %lld lines as the register's, and the figures of its %lld salary "
                "rows as given\n",
                figures.lines, static_cast<long long>(figures.rows.size()));
  ratios.print_aim();
  bench::print_aim(QStringLiteral("peak memory of the export"), peak, kMostMegabytes, bench::AimSide::AtMost,
                   QStringLiteral(" MB"), 0);
  return right ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) { return bench::run_main(argc, argv, run); }
