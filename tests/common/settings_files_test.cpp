/*
 * Writes a small logins file into a temporary folder and loads it under different permissions. A
 * file open to others yields no pairs and a refusal that names the chmod to run; the same file
 * kept to its owner yields its pair.
 */
#include "common/settings_files.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The logins file holds passwords: read only when no one but its owner may read or change it.
TEST(Logins, AFileOthersMayReadIsRefused)
{
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("logins.conf"));
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("pair1.login = sa\npair1.password = KorWup7152\n");
  // Closing flushes the text, so each load below reads the whole file.
  file.close();

  const QFileDevice::Permissions owner = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
  struct Case {
    const char* label;
    QFileDevice::Permissions others;
  } cases[] = {
    {"group may read", QFileDevice::ReadGroup},
    {"anyone may read", QFileDevice::ReadGroup | QFileDevice::ReadOther},
    {"group may write", QFileDevice::WriteGroup},
  };
  for (const Case& c : cases) {
    // setPermissions replaces the whole set, so no case inherits the bits of the one before.
    ASSERT_TRUE(QFile::setPermissions(path, owner | c.others));
    const Logins refused = Logins::load(path);
    EXPECT_EQ(refused.count(), 0) << c.label;
    EXPECT_TRUE(refused.refusal().contains(QStringLiteral("chmod 600"))) << c.label;
  }

  ASSERT_TRUE(QFile::setPermissions(path, owner));
  const Logins read = Logins::load(path);
  EXPECT_TRUE(read.refusal().isEmpty());
  EXPECT_EQ(read.pair(1).login, QStringLiteral("sa"));
  EXPECT_EQ(read.pair(1).password, QStringLiteral("KorWup7152"));
  // A file that is not there is no refusal.
  EXPECT_TRUE(Logins::load(dir.filePath(QStringLiteral("missing.conf"))).refusal().isEmpty());
}

} // namespace
