// The busy machine's load, shown scheduled as the database server's sessions are. Linux shares the
// cores among scheduling groups first and among a group's threads after, and with its automatic
// groups each session is a group: the server makes a session of each of its processes, so a load
// of threads in the benchmark's own group slows the benchmark's program alone and leaves the server
// its share. The load must stand apart from the program, one spinning process a core, each in a
// group of its own as each of the server's sessions is.
#include "busy_machine.h"
#include "scheduling_group.h"

#include "support/connected_context.h"

#include <QDir>
#include <QSet>

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <thread>

namespace {

int threads_of_this_program()
{
  return static_cast<int>(QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size());
}

// The processes this program started that are still there.
QList<int> started_processes()
{
  QList<int> started;
  const QString self = QString::number(getpid());
  for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(entry));
    if (stat.open(QIODevice::ReadOnly)
        && QString::fromLatin1(stat.readAll()).section(u')', -1).section(u' ', 2, 2) == self)
      started << entry.toInt();
  }
  return started;
}

TEST(BusyMachine, TheLoadIsScheduledAsTheServersSessionsAre)
{
  if (!QFile::exists(QStringLiteral("/proc/self/autogroup")))
    GTEST_SKIP() << "this system has no automatic scheduling groups";
  ConnectedContext c;
  const QString program = bench::scheduling_group(getpid());
  const int session = static_cast<int>(
    c.ctx.CS_BRIMVALETTA.exec(QStringLiteral("SELECT pg_backend_pid()")).value(0, 0).toInt());
  // What the load follows: the server's session is not scheduled in the program's group.
  ASSERT_NE(bench::scheduling_group(session), program);

  const int threads = threads_of_this_program();
  qputenv("BENCH_BUSY", "1");
  const bench::BusyMachine machine;
  qunsetenv("BENCH_BUSY");
  EXPECT_EQ(threads_of_this_program(), threads) << "the load runs among the program's threads";
  const QList<int> load = started_processes();
  EXPECT_EQ(load.size(), static_cast<qsizetype>(std::max(1U, std::thread::hardware_concurrency())));
  QSet<QString> groups;
  for (const int pid : load) {
    const QString group = bench::scheduling_group(pid);
    EXPECT_NE(group, program) << "a spinning process in the program's group";
    groups.insert(group);
  }
  EXPECT_EQ(groups.size(), load.size()) << "spinning processes sharing a group";
}

} // namespace
