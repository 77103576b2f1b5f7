#pragma once

#include "side_threads.h"

#include "db/db_connection.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QString>

#include <sys/resource.h>
#include <unistd.h>

namespace bench {

// Processor seconds this program has used for its own work: every thread's, those ended included,
// less the threads running beside it (a memory sampler). The processes a busy machine spins are
// others'.
inline double program_seconds()
{
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime) - SideThreads::seconds();
}

// The processes of the benchmark's database server (it runs on this machine): the server's own
// process and every process it started, a session's or its own, those ended included.
class ServerProcesses {
public:
  // The server behind `conn`.
  explicit ServerProcesses(db::Connection& conn)
    : server_(stat_fields(conn.exec(QStringLiteral("SELECT pg_backend_pid()")).value(0, 0).toInt()).value(1).toInt())
  {
  }

  // Processor seconds they have used so far: what the server's process has used and collected
  // from the processes it saw end, and what those still running have used.
  double seconds() const
  {
    const QList<QByteArray> server = stat_fields(server_);
    double ticks = 0;
    for (int field : {11, 12, 13, 14}) // utime, stime, and the ended processes' cutime, cstime
      ticks += server.value(field).toDouble();
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
      bool number = false;
      const int pid = entry.toInt(&number);
      if (!number)
        continue;
      const QList<QByteArray> fields = stat_fields(pid);
      if (fields.value(1).toInt() == server_)
        ticks += fields.value(11).toDouble() + fields.value(12).toDouble();
    }
    return ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
  }

private:
  // The fields of a process's stat after its name, which is in brackets: the state first, then
  // its parent (1); utime, stime, cutime and cstime are 11 to 14.
  static QList<QByteArray> stat_fields(int pid)
  {
    QFile f(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
      return {};
    return f.readAll().split(')').last().trimmed().split(' ');
  }

  int server_;
};

// How a timed piece of work spent its wall time: the seconds, and the processor time this
// program (its engine's threads) and the server's processes used meanwhile. The rest is waiting:
// for the disk, for each other, and for the machine's other work.
struct WorkShares {
  double seconds = 0;
  double program = 0;
  double server = 0;

  // The processor time of both: on a machine loaded by other work, a steadier measure of the work
  // done than the wall time.
  double processor() const { return program + server; }

  // "program 45%, server 61% of the wall time"
  QString text() const
  {
    return QStringLiteral("program %1%, server %2% of the wall time")
      .arg(100 * program / seconds, 0, 'f', 0)
      .arg(100 * server / seconds, 0, 'f', 0);
  }
};

// Times what is done between its start and `stop()`.
class WorkClock {
public:
  explicit WorkClock(const ServerProcesses& server)
    : server_(server),
      program_(program_seconds()),
      server_seconds_(server.seconds())
  {
    timer_.start();
  }

  WorkShares stop() const
  {
    const double seconds = static_cast<double>(timer_.nsecsElapsed()) / 1e9;
    return {seconds, program_seconds() - program_, server_.seconds() - server_seconds_};
  }

private:
  const ServerProcesses& server_;
  double program_;
  double server_seconds_;
  QElapsedTimer timer_;
};

} // namespace bench
