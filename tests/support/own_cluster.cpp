/*
 * Drives a throwaway server by running a shell script with start, restart or stop: the constructor
 * starts it, the destructor stops it. The folder chosen at construction ties the steps together,
 * since the script works on it and connections go through its sock directory.
 */
#include "support/own_cluster.h"

#include "support/test_database.h"
#include "support/test_paths.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QProcess>

#include <gtest/gtest.h>

namespace {

// The process id keeps test processes apart, the counter the clusters of one process: process 4242
// gets /tmp/brim-pg-own-4242-0, then /tmp/brim-pg-own-4242-1.
QString own_folder()
{
  static QAtomicInt made;
  return QStringLiteral("/tmp/brim-pg-own-%1-%2").arg(QCoreApplication::applicationPid()).arg(made.fetchAndAddRelaxed(1));
}

} // namespace

OwnCluster::OwnCluster() : dir_(own_folder())
{
  run("start");
}

OwnCluster::~OwnCluster()
{
  run("stop");
}

void OwnCluster::restart_at_once()
{
  run("restart");
}

db::DataSource OwnCluster::source() const
{
  db::DataSource source;
  source.insert(QStringLiteral("host"), dir_ + QStringLiteral("/sock"));
  source.insert(QStringLiteral("port"), QStringLiteral("5432"));
  source.insert(QStringLiteral("dbname"), QStringLiteral("postgres"));
  source.insert(QStringLiteral("user"), TestDatabase::login());
  return source;
}

db::Connection OwnCluster::connect() const
{
  db::Connection conn;
  conn.open(QStringLiteral("own"), source(), {}, {});
  return conn;
}

void OwnCluster::run(const char* action) const
{
  QProcess script;
  // Durable as a real server is: what it answered committed outlives its stop.
  script.start(source_path(QStringLiteral("scripts/pgtmp.sh")),
               {QString::fromLatin1(action), dir_, QStringLiteral("durable")});
  const bool finished = script.waitForFinished(120000);
  // EXPECT records a failure and carries on, so the constructor completes even when the start
  // failed.
  EXPECT_TRUE(finished) << action;
  EXPECT_EQ(script.exitCode(), 0) << action << ": " << script.readAll().toStdString();
}
