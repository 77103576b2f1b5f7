/*
 * Finds the first file whose absolute path contains the given text, in either letter case, looking
 * in the starting folder and then below it. At each level all subfolders are checked for files
 * before any is descended into: with A, B and A/A1, the order is A, B, A1.
 */
#include "common/table_exchange.h"

#include <QDir>
#include <QFileInfo>

#include <functional>

QString FIND_FILE_IN_FOLDERS(const QString& name, const QString& folder, long& folder_count)
{
  auto match_in = [&](const QString& path) -> QString {
    const QFileInfoList files = QDir(path).entryInfoList(QDir::Files | QDir::Hidden, QDir::Name);
    for (const QFileInfo& f : files)
      if (f.absoluteFilePath().contains(name, Qt::CaseInsensitive))
        return f.absoluteFilePath();
    return {};
  };
  // Linked folders are not followed, so that a link back up the tree cannot loop for ever.
  std::function<QString(const QString&)> search = [&](const QString& path) -> QString {
    const QFileInfoList folders =
      QDir(path).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::NoSymLinks, QDir::Name);
    for (const QFileInfo& sub : folders) {
      // Adds to the caller's count without resetting it; the starting folder is not counted.
      ++folder_count;
      if (QString found = match_in(sub.absoluteFilePath()); !found.isEmpty())
        return found;
    }
    for (const QFileInfo& sub : folders)
      if (QString found = search(sub.absoluteFilePath()); !found.isEmpty())
        return found;
    return {};
  };
  if (QString found = match_in(folder); !found.isEmpty())
    return found;
  return search(folder);
}
