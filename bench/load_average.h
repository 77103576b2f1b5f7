#pragma once

#include <QFile>
#include <QString>

namespace bench {

// The machine's load averages (1, 5 and 15 minutes): a benchmark's figures are only as good as the
// machine was quiet, so they are printed beside them.
inline QString load_average()
{
  QFile f(QStringLiteral("/proc/loadavg"));
  return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()).section(u' ', 0, 2) : QStringLiteral("?");
}

} // namespace bench
