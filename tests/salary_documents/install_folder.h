#pragma once

#include "common/settings_files.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

// An install folder of its own for a test ($BRIMVALETTA_HOME), with the font metrics of the
// standard PDF fonts in FONTS as scripts/run.sh puts them there.
class InstallFolder {
public:
  InstallFolder()
  {
    qputenv("BRIMVALETTA_HOME", home_.path().toUtf8());
    const QDir fonts(QStringLiteral("/usr/share/matplotlib/mpl-data/fonts/pdfcorefonts"));
    QDir().mkpath(install_path(QStringLiteral("FONTS")));
    for (const QString& f : fonts.entryList({QStringLiteral("*.afm")}))
      QFile::copy(fonts.filePath(f), install_path(QStringLiteral("FONTS/") + f));
  }
  ~InstallFolder() { qunsetenv("BRIMVALETTA_HOME"); }
  InstallFolder(const InstallFolder&) = delete;
  InstallFolder& operator=(const InstallFolder&) = delete;

private:
  QTemporaryDir home_;
};
