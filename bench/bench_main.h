#pragma once

#include "db/db_connection.h"

#include <QCoreApplication>
#include <QFile>
#include <QString>
#include <QStringList>

#include <cstdio>
#include <exception>

namespace bench {

// The machine's load averages (1, 5 and 15 minutes): a benchmark's figures are only as good as the
// machine was quiet, so they are printed beside them.
inline QString load_average()
{
  QFile f(QStringLiteral("/proc/loadavg"));
  return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()).section(u' ', 0, 2) : QStringLiteral("?");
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

// Runs a benchmark program's `run`: its figures are printed line by line as they come, and a
// failure is printed (a statement's with the statement) and ends the program with status 1.
inline int run_main(int argc, char** argv, int (*run)(int, char**))
{
  QCoreApplication app(argc, argv);
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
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
