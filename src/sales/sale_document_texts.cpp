/*
 * Reads the texts a site may change into a struct that starts out with its defaults, so a pair the
 * file lacks leaves its field alone. The reader walks the lines once, remembers the section it is
 * in and sorts each key and value into the field of that section. The export references gathered
 * this way are later searched by company and day.
 */
#include "sales/sale_document_texts.h"

#include "common/settings_files.h"

#include <QFile>
#include <QTextStream>

namespace {

// A value as written: the text between double quotes when it is quoted, else trimmed.
QString unquoted(const QString& value)
{
  const QString v = value.trimmed();
  // The size test keeps a single quote character from serving as both the opening and the closing
  // one.
  if (v.size() >= 2 && v.startsWith(u'"') && v.endsWith(u'"'))
    return v.mid(1, v.size() - 2);
  return v;
}

} // namespace

SaleDocumentTexts SaleDocumentTexts::load(const QString& path)
{
  SaleDocumentTexts texts;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
    return texts;
  QTextStream in(&file);
  QString section;
  QStringList terms;
  while (!in.atEnd()) {
    const QString line = in.readLine().trimmed();
    if (line.isEmpty() || line.startsWith(u'#'))
      continue;
    if (line.startsWith(u'[') && line.endsWith(u']')) {
      section = line.mid(1, line.size() - 2).trimmed();
      continue;
    }
    const qsizetype eq = line.indexOf(u'=');
    // Skips lines without an equals sign or with nothing before it. The first one splits the line,
    // so a value may contain more of them.
    if (eq <= 0)
      continue;
    const QString key = line.left(eq).trimmed();
    const QString value = unquoted(line.mid(eq + 1));
    if (section == QLatin1String("credit") && key == QLatin1String("line"))
      texts.credit_line = value;
    else if (section == QLatin1String("credit") && key == QLatin1String("suite"))
      texts.suite_name = value;
    else if (section == QLatin1String("retail_terms"))
      terms << value;
    else if (section.startsWith(QLatin1String("export_"))) {
      // The key is the ISO date the reference starts on, and an entry with any other key is
      // dropped. The company is the number after the seven characters of "export_", and the value
      // splits at its first semicolon.
      const QDate from = QDate::fromString(key, Qt::ISODate);
      if (from.isValid())
        texts.export_references[section.mid(7).toInt()].append(
          {from, value.section(u';', 0, 0).trimmed(), value.section(u';', 1).trimmed()});
    }
  }
  // Terms from the file replace the default list as a whole, in file order; their keys play no
  // part.
  if (!terms.isEmpty())
    texts.retail_terms = terms;
  return texts;
}

SaleDocumentTexts SaleDocumentTexts::load_default()
{
  return load(install_path(QStringLiteral("DATA/sale_documents.conf")));
}

const SaleDocumentTexts::ExportReference* SaleDocumentTexts::export_reference(int company, const QDate& day) const
{
  const auto list = export_references.constFind(company);
  if (list == export_references.constEnd())
    return nullptr;
  // The entries need no order in the file. With starts on 2018-04-01 and 2019-04-01, the day
  // 2019-03-31 finds the first and 2019-04-01 the second. The result points into
  // export_references, so it must not outlive a change to that map.
  const ExportReference* found = nullptr;
  for (const ExportReference& r : *list)
    if (r.from <= day && (!found || r.from > found->from))
      found = &r;
  return found;
}
