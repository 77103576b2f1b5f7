/*
 * Checks that files of the install folder are found whatever the letter case of their names, and
 * that an exact match comes first. Each test fills a temporary folder, points an environment
 * variable at it before asking, and unsets the variable at the end so that later tests do not look
 * in a deleted folder.
 */
#include "common/install_files.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Folders and files of an install folder copied from a system that ignores letter case keep
// whatever case they were given there.
TEST(InstallFiles, AreFoundWhateverTheLetterCaseOfTheirNames)
{
  const struct Case {
    const char* on_disk;
  } cases[] = {{"PICTURES/NOIMAGE.JPG"}, {"PICTURES/NoImage.JPG"}, {"Pictures/noimage.jpg"}};
  for (const Case& c : cases) {
    // A fresh folder per case, so that the spelling of the case before is not found instead.
    QTemporaryDir home;
    qputenv("BRIMVALETTA_HOME", home.path().toUtf8());
    const QString on_disk = home.filePath(QString::fromLatin1(c.on_disk));
    ASSERT_TRUE(QDir().mkpath(QFileInfo(on_disk).path()));
    QFile file(on_disk);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    EXPECT_EQ(placeholder_photograph(), on_disk) << c.on_disk;
    // This spelling matches none of the cases exactly, so the search has to ignore case in both
    // folder and file.
    EXPECT_EQ(install_file(QStringLiteral("pictures/NOIMAGE.jpg")), on_disk) << c.on_disk;
    EXPECT_EQ(install_file(QStringLiteral("PICTURES/LOGO1.JPG")), home.filePath(QStringLiteral("PICTURES/LOGO1.JPG")))
      << "a file that is not there: its plain path";
  }
  qunsetenv("BRIMVALETTA_HOME");
}

TEST(InstallFiles, TheExactNameWinsOverOneThatDiffersInCase)
{
  QTemporaryDir home;
  qputenv("BRIMVALETTA_HOME", home.path().toUtf8());
  ASSERT_TRUE(QDir(home.path()).mkpath(QStringLiteral("PICTURES")));
  // Needs a file system that tells the two names apart; otherwise the second open would reach the
  // first file again.
  for (const char* name : {"PICTURES/noimage.jpg", "PICTURES/NOIMAGE.JPG"}) {
    QFile file(home.filePath(QString::fromLatin1(name)));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  }
  EXPECT_EQ(placeholder_photograph(), home.filePath(QStringLiteral("PICTURES/NOIMAGE.JPG")));
  qunsetenv("BRIMVALETTA_HOME");
}

} // namespace
