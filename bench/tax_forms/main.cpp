// Loads the register of statutory forms (Load Forms) of a company whose bottling documents name
// 32,000 parties, and of one whose documents name 64,000: one invoice per party, each naming two
// forms. Prints the time of each load and, in each of three rounds, their ratio: the load's work
// grows with its documents and their parties, so that twice the parties take about twice the time.
// Checks every row each load wrote against the invoices: each form's party, kind, number and
// amount, two forms an invoice and no other row. Ends with one line per aim.
#include "aims.h"
#include "bench_company.h"
#include "bench_main.h"
#include "forms_check.h"
#include "forms_company.h"

#include "stores/tax_form_register.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cstdio>

namespace {

const int kParties[] = {32000, 64000};
constexpr int kRounds = 3;

// A company of `parties` parties, on a database of its own.
struct Company {
  int parties = 0;
  QString name;
  std::unique_ptr<AppContext> ctx;
};

Company make_company(const char* conninfo, db::Connection& server, int parties)
{
  Company company{parties, QStringLiteral("bench_forms_%1_%2").arg(QCoreApplication::applicationPid()).arg(parties), {}};
  server.exec(QStringLiteral("CREATE DATABASE ") + company.name);
  db::Connection conn = bench::open_database(conninfo, company.name);
  bench::create_forms_company(conn, parties);
  company.ctx = bench::company_context(conninfo, company.name,
                                       {bench::kFormsCompany, QDate(2024, 4, 1), QDate(2025, 3, 31), QDate(2025, 3, 31),
                                        QStringLiteral("BENCH")});
  return company;
}

// The seconds one load of the company's register takes; checks what it wrote.
double time_load(Company& company, bool& ok)
{
  QElapsedTimer t;
  t.start();
  const stores::FormsLoaded loaded = stores::load_tax_forms(*company.ctx);
  const double seconds = static_cast<double>(t.elapsed()) / 1000.0;
  const QStringList problems = bench::check_forms(company.ctx->CS_BRIMVALETTA, company.parties);
  std::printf("%d parties: %.2f s, %d forms written; each form's party, kind, number and amount against the invoices: "
              "%s (load %s)\n",
              company.parties, seconds, loaded.forms(), problems.isEmpty() ? "all right" : "WRONG",
              qPrintable(bench::load_average()));
  ok = bench::report_problems(QStringLiteral("the register of %1 parties").arg(company.parties), problems) && ok;
  return seconds;
}

int run(int argc, char** argv)
{
  const char* conninfo = argc > 1 ? argv[1] : "dbname=postgres";
  db::Connection server;
  server.open(QStringLiteral("BENCH"), parse_conninfo(conninfo), {}, {});
  std::printf("server: %s; load average %s\n", qPrintable(server.server_version()), qPrintable(bench::load_average()));
  bool ok = true;
  QStringList databases;
  {
    Company fewer = make_company(conninfo, server, kParties[0]);
    Company more = make_company(conninfo, server, kParties[1]);
    databases << fewer.name << more.name;
    // Each load replaces the register the one before it wrote: every round does the same work.
    bench::RoundRatios ratios(QStringLiteral("a load of 64,000 parties / a load of 32,000"), 2.5,
                              bench::AimSide::AtMost);
    for (int round = 0; round < kRounds; ++round) {
      const double fewer_seconds = time_load(fewer, ok);
      ratios.add(time_load(more, ok) / fewer_seconds);
    }
    std::printf("load average afterwards: %s\n", qPrintable(bench::load_average()));
    ratios.print();
    ratios.print_aim();
  }
  bench::drop_or_keep(server, databases);
  return ok ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
  return bench::run_main(argc, argv, run);
}
