#pragma once

#include "busy_machine.h"
#include "conninfo.h"
#include "load_average.h"

#include "db/db_connection.h"

#include <QCoreApplication>
#include <QString>
#include <QStringList>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <exception>

namespace bench {

// A connection to the database `dbname` of the server.
inline db::Connection open_database(const char* conninfo, const QString& dbname)
{
  db::DataSource source = parse_conninfo(conninfo);
  source.insert(QStringLiteral("dbname"), dbname);
  db::Connection conn;
  conn.open(QStringLiteral("BENCH"), source, {}, {});
  return conn;
}

// The most memory the program has held so far, in megabytes of a million bytes: the unit every
// benchmark prints as "MB" and sets its aims in (the system counts it in kibibytes).
inline double peak_megabytes()
{
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss * 1024.0 / 1e6;
}

// Prints a failed check with its problems (the first forty) and gives false; true when there are
// none.
inline bool report_problems(const QString& what, const QStringList& problems)
{
  if (problems.isEmpty())
    return true;
  constexpr qsizetype shown = 40;
  std::fprintf(stderr, "CHECK FAILED: %s\n", qPrintable(what));
  for (qsizetype i = 0; i < std::min(problems.size(), shown); ++i)
    std::fprintf(stderr, "  %s\n", qPrintable(problems[i]));
  if (problems.size() > shown)
    std::fprintf(stderr, "  ... and %lld lines more\n", static_cast<long long>(problems.size() - shown));
  return false;
}

// Drops the databases a run made, or with BENCH_KEEP=1 keeps them for a look afterwards and says
// which they are.
inline void drop_or_keep(db::Connection& server, const QStringList& databases)
{
  if (qEnvironmentVariableIntValue("BENCH_KEEP") == 0) {
    for (const QString& name : databases)
      server.exec(QStringLiteral("DROP DATABASE ") + name);
  } else {
    std::printf("kept databases %s\n", qPrintable(databases.join(QStringLiteral(", "))));
  }
}

// Runs a benchmark program's `run`, on a busy machine when BENCH_BUSY=1 asks for one: its figures
// are printed line by line as they come, and a failure is printed (a statement's with the
// statement) and ends the program with status 1.
inline int run_main(int argc, char** argv, int (*run)(int, char**))
{
  QCoreApplication app(argc, argv);
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  const BusyMachine machine;
  machine.print_state();
  try {
    return run(argc, argv);
  } catch (const db::Error& e) {
    std::fprintf(stderr, "%s\n%s\n", e.what(), qPrintable(e.statement()));
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
  }
  return 1;
}

} // namespace bench
