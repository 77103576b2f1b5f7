/*
 * Walks a slash-separated path one level at a time below the install folder, listing each
 * directory so that the spelling on disk replaces the one asked for.
 */
#include "common/install_files.h"

#include "common/settings_files.h"

#include <QDir>
#include <QFileInfo>

QString install_file(const QString& relative)
{
  QString path = install_folder();
  for (const QString& part : relative.split(u'/', Qt::SkipEmptyParts)) {
    const QStringList entries = QDir(path).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    // The exact name first, where two names differ only in letter case.
    QString found = entries.contains(part) ? part : QString();
    for (int i = 0; found.isEmpty() && i < entries.size(); ++i)
      if (entries[i].compare(part, Qt::CaseInsensitive) == 0)
        found = entries[i];
    // One unmatched part drops the spellings already found, so a result never mixes matched and
    // unmatched parts.
    if (found.isEmpty())
      return install_path(relative);
    path = QDir(path).filePath(found);
  }
  return path;
}

QString placeholder_photograph() { return install_file(QStringLiteral("PICTURES/NOIMAGE.JPG")); }
