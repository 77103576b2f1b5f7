#include "pdf/afm_metrics.h"

#include <QDir>
#include <QFile>

namespace pdf {

namespace {

// The second blank-separated word of a piece of a metric line ("C 32" gives "32").
QByteArray second_word(const QByteArray& piece)
{
  const QList<QByteArray> words = piece.simplified().split(' ');
  return words.size() > 1 ? words[1] : QByteArray();
}

bool is_pdf_name(const QString& name)
{
  if (name.isEmpty())
    return false;
  for (QChar c : name) {
    const char16_t u = c.unicode();
    if (u <= 0x20 || u >= 0x7F || QStringLiteral("()<>[]{}/%#").contains(c))
      return false;
  }
  return true;
}

} // namespace

WidthTable read_afm_widths(const QString& path)
{
  WidthTable table{};
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    return table;
  bool in_metrics = false;
  bool ended = false;
  int first = -1;
  int last = 0;
  while (!file.atEnd()) {
    const QByteArray line = file.readLine();
    if (!in_metrics) {
      in_metrics = line.contains("StartCharMetrics");
      continue;
    }
    if (line.contains("-1 ;") || line.contains("EndCharMetrics")) {
      ended = true;
      break;
    }
    const QList<QByteArray> pieces = line.split(';');
    if (pieces.size() < 2)
      continue;
    bool code_ok = false;
    const int code = second_word(pieces[0]).toInt(&code_ok);
    if (!code_ok || code < 1 || code > 255)
      continue;
    table[code] = static_cast<int>(second_word(pieces[1]).toDouble());
    if (first < 0)
      first = code;
    last = code;
  }
  if (!ended)
    last = 0; // without an end line nothing counts
  for (int code = 0; code < 256; ++code)
    if (code < first || code > last || first < 0)
      table[code] = 0;
  return table;
}

QStringList list_afm_fonts(const QString& folder)
{
  QStringList fonts;
  if (folder.isEmpty())
    return fonts;
  const QDir dir(folder);
  const QStringList files = dir.entryList(QDir::Files | QDir::Readable, QDir::Name | QDir::IgnoreCase);
  for (const QString& file : files) {
    if (!file.endsWith(QStringLiteral(".afm"), Qt::CaseInsensitive))
      continue;
    const QString name = file.left(file.size() - 4);
    if (is_pdf_name(name))
      fonts << name;
  }
  return fonts;
}

} // namespace pdf
