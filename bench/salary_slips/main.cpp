// Times what a user waits for in the salary slip window: a recalculated slip run of the whole month
// of the generated company (5,000 employees unless BENCH_EMPLOYEES says otherwise), once as PDF
// and once as printer text, each preparing and computing the month on BENCH_WORKERS workers (4
// unless set) and posting the month's journal, against the same work done by its parts alone in
// the same process: the batched month run, then the slips written by their writer and the journal
// posted. The two sides take turns three times; the ratio is taken within each turn, so that both
// sides meet the same spell of the machine, and judged on the median of the turns. After each run
// the month's journal is read back from the ledger and held against the computed rows; then the
// slips of both sides are read back as text, a page at a time, each slip read as a slip (code, name
// and net payable where the layout puts them, one slip an employee, in the run's order) against
// the computed rows, and the rows of a sample of employees against an independent computation;
// any difference fails the benchmark. The memory the checks hold is sampled apart, leaving the
// process's own peak as the system keeps it.
// Ends with its aims, each judged on the median of the turns where it has turns: the user's run
// within 1.3x of its parts at 100,000 employees (1.5x for smaller companies), the PDF writer at
// least 2,000 slips per second, and the whole process under 200 MB.
#include "aims.h"
#include "bench_database.h"
#include "bench_main.h"
#include "memory_sampler.h"
#include "company.h"
#include "reference.h"
#include "slip_check.h"

#include "common/app_context.h"
#include "common/services.h"
#include "payroll/month_run.h"
#include "salary_documents/slip_employees.h"
#include "salary_documents/slip_run.h"
#include "salary_documents/slip_writer.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>

namespace {

class NoProgress final : public SlipRunProgress {
public:
  void start(const QString&, int) override {}
  void step() override {}
  void end() override {}
};

constexpr int kLargeCompany = 100000;
constexpr double kMostTimesThePartsLarge = 1.3;
constexpr double kMostTimesThePartsSmall = 1.5;
constexpr double kLeastPdfSlipsPerSecond = 2000;
constexpr double kMostMegabytes = 200;
constexpr int kTurns = 3;

struct Output {
  const char* name;
  SlipRunRequest::Output kind;
  SlipText text;
};

const Output kOutputs[] = {{"PDF", SlipRunRequest::Output::Pdf, SlipText::Pdf},
                           {"printer text", SlipRunRequest::Output::PrinterText, SlipText::Printer}};

SlipRunRequest recalculated(SlipRunRequest::Output kind)
{
  SlipRunRequest request;
  request.output = kind;
  request.recalculate = true;
  request.view = false;
  return request;
}

// Each side writes its files in an install folder of its own, so that both can be read back.
struct Home {
  QTemporaryDir dir;
  void enter() const { qputenv("BRIMVALETTA_HOME", dir.path().toUtf8()); }
};

// The font metrics the PDF writer measures Courier with.
void give_fonts(const Home& home)
{
  QDir().mkpath(home.dir.filePath(QStringLiteral("FONTS")));
  const QDir fonts(QStringLiteral("/usr/share/matplotlib/mpl-data/fonts/pdfcorefonts"));
  for (const QString& f : fonts.entryList({QStringLiteral("*.afm")}))
    QFile::copy(fonts.filePath(f), home.dir.filePath(QStringLiteral("FONTS/") + f));
}

// The user's run, as the window's button starts it. Its messages are its problems.
struct UserRun {
  double seconds = 0;
  SlipRunReport report;
};

UserRun user_run(AppContext& ctx, SlipRunRequest::Output kind)
{
  NoProgress progress;
  QElapsedTimer t;
  t.start();
  UserRun run;
  run.report = PRINT_SALARY_SLIPS(ctx, recalculated(kind), &progress);
  run.seconds = t.nsecsElapsed() / 1e9;
  return run;
}

// The same work by the parts alone: the month run, then the writer and the journal.
struct PartsRun {
  double month = 0;
  double slips = 0;
  double journal = 0;
  MonthRunReport report;
  SlipRunReport written;
  bool journal_posted = false;
};

PartsRun parts_run(AppContext& ctx, SlipRunRequest::Output kind, int workers)
{
  PartsRun run;
  QElapsedTimer t;
  t.start();
  MonthRunOptions options;
  options.workers = workers;
  options.show_problems = false;
  run.report = run_salary_month(ctx, bench::kMonth, true, options);
  run.month = t.nsecsElapsed() / 1e9;
  t.restart();
  const SlipRunRequest request = recalculated(kind);
  SlipWriter writer(ctx, bench::kMonth, request);
  NoProgress progress;
  writer.write(slip_run_codes(ctx.CS_BRIMVALETTA, ctx.mCOMPANY_NUMBER, bench::kMonth, false), progress, run.written);
  run.slips = t.nsecsElapsed() / 1e9;
  t.restart();
  run.journal_posted = writer.journal().post(ctx, bench::kMonth).ok;
  run.journal = t.nsecsElapsed() / 1e9;
  return run;
}

// The runs' own checks: nothing reported, every employee prepared, computed and printed.
bool user_checks(const UserRun& run, int employees, const char* output)
{
  const SlipRunReport& r = run.report;
  QStringList problems = r.messages;
  if (r.cancelled || r.prepared != employees || r.computed != employees || r.slips != employees || !r.journal
      || !r.journal->ok)
    problems << QStringLiteral("%1 prepared, %2 computed, %3 slips of %4 employees, journal %5")
                  .arg(r.prepared)
                  .arg(r.computed)
                  .arg(r.slips)
                  .arg(employees)
                  .arg(r.journal && r.journal->ok ? QStringLiteral("posted") : QStringLiteral("not posted"));
  return bench::report_problems(QStringLiteral("the user's %1 run").arg(QLatin1String(output)), problems);
}

// The journal the run left, read back from the ledger.
bool journal_checks(AppContext& ctx, const char* side, const char* output)
{
  return bench::report_problems(
    QStringLiteral("the journal of the %1 %2 run read back").arg(QLatin1String(side), QLatin1String(output)),
    check_journal(ctx.CS_BRIMVALETTA, ctx.mCOMPANY_NUMBER, bench::kMonth));
}

bool parts_checks(const PartsRun& run, int employees, const char* output)
{
  QStringList problems = run.report.problems + run.written.messages;
  if (run.report.prepared.size() != employees || run.report.computed.size() != employees
      || run.written.slips != employees || !run.journal_posted)
    problems << QStringLiteral("%1 prepared, %2 computed, %3 slips of %4 employees, journal %5")
                  .arg(run.report.prepared.size())
                  .arg(run.report.computed.size())
                  .arg(run.written.slips)
                  .arg(employees)
                  .arg(run.journal_posted ? QStringLiteral("posted") : QStringLiteral("not posted"));
  return bench::report_problems(QStringLiteral("the parts' %1 run").arg(QLatin1String(output)), problems);
}

} // namespace

int run(int argc, char** argv)
{
  const char* conninfo = argc > 1 ? argv[1] : "dbname=postgres";
  const int employees = qEnvironmentVariableIsSet("BENCH_EMPLOYEES") ? qEnvironmentVariableIntValue("BENCH_EMPLOYEES")
                                                                     : 5000;
  const int workers = qEnvironmentVariableIsSet("BENCH_WORKERS") ? qEnvironmentVariableIntValue("BENCH_WORKERS") : 4;
  const double most_times = employees >= kLargeCompany ? kMostTimesThePartsLarge : kMostTimesThePartsSmall;
  std::printf("load average %s\n", qPrintable(bench::load_average()));
  Home user_home, parts_home;
  give_fonts(user_home);
  give_fonts(parts_home);

  bool ok = true;
  double runs_peak = 0, check_peak = 0;
  bench::RoundRatios ratios(QStringLiteral("the user's slip run against the month run and the slips alone"), most_times,
                            bench::AimSide::AtMost);
  bench::RoundRatios pdf_rates(QStringLiteral("PDF slips per second"), kLeastPdfSlipsPerSecond, bench::AimSide::AtLeast,
                               QString(), 0);
  {
    bench::BenchDatabase bench_db(conninfo, QStringLiteral("bench_slips"));
    AppContext& ctx = bench_db.ctx;
    ctx.APP_NAME = QStringLiteral("PAYROLL");
    ctx.settings.payroll_workers = workers;
    QElapsedTimer t;
    t.start();
    const QList<SalaryHead> heads = bench::create_company(ctx, employees);
    QStringList fixed;
    for (const SalaryHead& h : heads)
      if (h.fix)
        fixed << h.description;
    const QList<bench::SampleEmployee> sample = bench::read_sample(ctx.CS_BRIMVALETTA, bench::sample_numbers(employees),
                                                                   fixed);
    // The month the user comes to: prepared and computed once before.
    const MonthRunReport first = run_salary_month(ctx, bench::kMonth, false);
    const int month = first.employees;
    std::printf("company: %d employees in the month, generated, prepared and computed in %.1f s (not timed)\n", month,
                t.elapsed() / 1000.0);

    for (int turn = 0; turn < kTurns; ++turn) {
      double user = 0, parts = 0;
      QStringList lines;
      // The side that goes first changes from turn to turn.
      for (const bool user_side : turn % 2 == 0 ? QList<bool>{true, false} : QList<bool>{false, true}) {
        for (const Output& o : kOutputs) {
          if (user_side) {
            user_home.enter();
            const UserRun r = user_run(ctx, o.kind);
            ok = user_checks(r, month, o.name) && journal_checks(ctx, "user's", o.name) && ok;
            user += r.seconds;
            lines << QStringLiteral("user's %1 run %2 s").arg(QLatin1String(o.name)).arg(r.seconds, 0, 'f', 2);
          } else {
            parts_home.enter();
            const PartsRun r = parts_run(ctx, o.kind, workers);
            ok = parts_checks(r, month, o.name) && journal_checks(ctx, "parts'", o.name) && ok;
            parts += r.month + r.slips + r.journal;
            lines << QStringLiteral("parts' %1: month %2 s + slips %3 s + journal %4 s")
                       .arg(QLatin1String(o.name))
                       .arg(r.month, 0, 'f', 2)
                       .arg(r.slips, 0, 'f', 2)
                       .arg(r.journal, 0, 'f', 2);
            if (o.kind == SlipRunRequest::Output::Pdf)
              pdf_rates.add(r.written.slips / r.slips);
          }
        }
      }
      std::printf("turn %d: %s; user %.2f s, parts %.2f s: %.3fx (load %s)\n", turn + 1,
                  qPrintable(lines.join(QStringLiteral(", "))), user, parts, user / parts,
                  qPrintable(bench::load_average()));
      ratios.add(user / parts);
    }
    runs_peak = bench::peak_megabytes();
    const bench::MemorySampler checks_memory;

    // The checks, on the files each side left and on the rows the last run left.
    for (const auto& [side, home] : {std::pair{"user's", &user_home}, std::pair{"parts'", &parts_home}}) {
      home->enter();
      for (const Output& o : kOutputs) {
        const QString file = o.kind == SlipRunRequest::Output::Pdf ? slip_pdf_path(1) : slip_text_path(1);
        const bool right = bench::report_problems(
          QStringLiteral("the %1 %2 slips read back").arg(QLatin1String(side), QLatin1String(o.name)),
          check_slips(ctx.CS_BRIMVALETTA, 1, bench::kMonth, o.text, *slip_pages(o.text, file)));
        if (right)
          std::printf("%s %s slips (%.1f MB) read back: one slip an employee in the run's order, code, name and net "
                      "payable as computed\n",
                      side, o.name, QFileInfo(file).size() / 1e6);
        ok = right && ok;
      }
    }
    ok = bench::report_problems(QStringLiteral("the month's rows differ from the independent computation"),
                                bench::differences(ctx.CS_BRIMVALETTA, sample))
         && ok;
    std::printf("checked: %lld employees' rows against the independent computation: %s\n",
                static_cast<long long>(sample.size()), ok ? "all equal" : "DIFFERENCES");
    check_peak = checks_memory.peak_megabytes();
  }
  qunsetenv("BRIMVALETTA_HOME");
  const double peak = bench::peak_megabytes();
  std::printf("load average afterwards: %s\n", qPrintable(bench::load_average()));
  std::printf("peak memory of the whole process: %.0f MB (after the runs %.0f MB; held during the checks after them, "
              "sampled: %.0f MB)\n",
              peak, runs_peak, check_peak);
  ratios.print();
  pdf_rates.print();
  ratios.print_aim();
  pdf_rates.print_aim();
  bench::print_aim(QStringLiteral("peak memory of the whole process"), peak, kMostMegabytes, bench::AimSide::AtMost,
                   QStringLiteral(" MB"), 0);
  return ok ? 0 : 1;
}

int main(int argc, char** argv)
{
  return bench::run_main(argc, argv, run);
}
