#pragma once

#include <QFile>
#include <QString>
#include <QStringList>

namespace bench {

// The group a process's threads are scheduled in: Linux shares the cores among groups first and
// among a group's threads after. The group is the process's automatic one (its session's,
// /proc/PID/autogroup, used while automatic groups are on) and its control groups of the processor
// (/proc/PID/cgroup, the unified one or those with the cpu controller); empty when the process is
// not there.
inline QString scheduling_group(int pid)
{
  QStringList group;
  QFile autogroup(QStringLiteral("/proc/%1/autogroup").arg(pid));
  if (autogroup.open(QIODevice::ReadOnly))
    group << QString::fromLatin1(autogroup.readAll()).section(u' ', 0, 0).trimmed();
  QFile cgroups(QStringLiteral("/proc/%1/cgroup").arg(pid));
  if (cgroups.open(QIODevice::ReadOnly))
    for (const QString& line : QString::fromLatin1(cgroups.readAll()).split(u'\n', Qt::SkipEmptyParts)) {
      const QString controllers = line.section(u':', 1, 1);
      if (controllers.isEmpty() || controllers.split(u',').contains(QLatin1String("cpu")))
        group << line;
    }
  return group.join(u' ');
}

// Whether the machine schedules each session as a group of its own (Linux's automatic groups).
inline bool automatic_groups_on()
{
  QFile f(QStringLiteral("/proc/sys/kernel/sched_autogroup_enabled"));
  return f.open(QIODevice::ReadOnly) && f.readAll().trimmed() == "1";
}

} // namespace bench
