/*
 * Sets up a throwaway database for one benchmark process and removes it again. The constructor
 * creates it over an administrative connection, fills in the context and opens the context's own
 * connection on it before making the tables. The destructor goes the other way, closing that
 * connection before the drop.
 */
#include "bench_database.h"

#include "company.h"
#include "console_services.h"
#include "conninfo.h"

#include "schema/base_ddl.h"
#include "schema/derived_objects.h"

#include <QCoreApplication>

#include <cstdio>
#include <memory>

namespace bench {

BenchDatabase::BenchDatabase(const char* conninfo, const QString& prefix)
  : name_(QStringLiteral("%1_%2").arg(prefix).arg(QCoreApplication::applicationPid()))
{
  server_.open(QStringLiteral("BENCH"), parse_conninfo(conninfo), {}, {});
  server_.exec(QStringLiteral("CREATE DATABASE ") + name_);
  ctx.ui = std::make_unique<ConsoleUi>();
  ctx.clock = std::make_unique<SystemClock>();
  ctx.speech = std::make_unique<NoSpeech>();
  ctx.desktop = std::make_unique<NoDesktop>();
  ctx.machine = std::make_unique<ConsoleMachine>();
  ctx.mCOMPANY_NUMBER = 1;
  ctx.mCOMPANY_NAME = QStringLiteral("Benchmark Company");
  ctx.DCMB_USERNAME = QStringLiteral("SUPERVISOR");
  ctx.YEAR_FROM = QDate(2024, 4, 1);
  ctx.YEAR_TO = QDate(2025, 3, 31);
  ctx.DTP_WRKDT = kMonth;
  // The same settings with only the database name replaced, so both connections reach the same
  // cluster.
  db::DataSource source = parse_conninfo(conninfo);
  source.insert(QStringLiteral("dbname"), name_);
  ctx.CS_BRIMVALETTA.open(QStringLiteral("BENCH"), source, {}, {});
  schema::create_base_tables(ctx.CS_BRIMVALETTA);
  // The routines, views and indexes every company database is given.
  for (const schema::DerivedFailure& f : schema::run_derived_objects(ctx.CS_BRIMVALETTA, ctx.mCOMPANY_NUMBER))
    std::fprintf(stderr, "derived object %s not made: %s\n", qPrintable(f.object), qPrintable(f.message));
}

BenchDatabase::~BenchDatabase()
{
  // PostgreSQL refuses to drop a database that still has a session on it. Unset or non-numeric,
  // BENCH_KEEP reads as 0 and the database goes.
  ctx.CS_BRIMVALETTA.close();
  if (qEnvironmentVariableIntValue("BENCH_KEEP") == 0)
    server_.exec(QStringLiteral("DROP DATABASE ") + name_);
  else
    std::printf("kept database %s\n", qPrintable(name_));
}

} // namespace bench
