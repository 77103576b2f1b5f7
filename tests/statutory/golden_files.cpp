/*
 * Compares written reports with stored expected files byte for byte, and splits a written file
 * into lines for the tests.
 */
#include "golden_files.h"

#include "common/ansi_text.h"

#include <QFile>
#include <QList>

#include "support/test_paths.h"

namespace {

QString golden_path(const QString& name)
{
  return source_path(QStringLiteral("tests/golden/statutory/")) + name;
}

QByteArray read_all(const QString& path)
{
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

QByteArray golden_bytes(const QString& name)
{
  return read_all(golden_path(name));
}

::testing::AssertionResult matches_golden(const QString& written, const QString& golden_name)
{
  const QByteArray actual = read_all(written);
  // The golden file is replaced before the expected bytes are read, so the comparison below sees
  // what was just written.
  if (qgetenv("BRIM_UPDATE_GOLDEN") == "1") {
    QFile out(golden_path(golden_name));
    if (out.open(QIODevice::WriteOnly))
      out.write(actual);
  }
  const QByteArray expected = golden_bytes(golden_name);
  if (actual == expected)
    return ::testing::AssertionSuccess();
  const QList<QByteArray> a = actual.split('\n');
  const QList<QByteArray> e = expected.split('\n');
  // value(i) gives an empty array past the end, so an extra line with text on either side shows as
  // a difference. Files that differ only in a final line feed match on every line and fall through
  // to the general message.
  for (qsizetype i = 0; i < std::max(a.size(), e.size()); ++i) {
    const QByteArray al = a.value(i);
    const QByteArray el = e.value(i);
    if (al != el)
      return ::testing::AssertionFailure() << golden_name.toStdString() << " differs at line " << i + 1
                                           << "\n  written:  [" << al.toStdString() << "]\n  expected: ["
                                           << el.toStdString() << "]";
  }
  return ::testing::AssertionFailure() << golden_name.toStdString() << " differs";
}

QStringList file_lines(const QString& path)
{
  const QByteArray bytes = read_all(path);
  if (bytes.isEmpty())
    return {};
  QStringList lines = from_ansi(bytes).split(QStringLiteral("\r\n"));
  // The text is expected to end with CR LF, which leaves an empty last piece to drop; without that
  // ending the last real line would be lost.
  lines.removeLast();
  return lines;
}
