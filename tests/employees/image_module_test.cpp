/*
 * Checks that a picture kept by company, code and type in the pics table can be stored, replaced
 * and handed out again as a file. ReturnStream reads a picture file into the table, SetImage
 * writes the stored bytes to the path temporary_file gives for the code, and the tests read that
 * path back. The folder comes from an environment variable and the company from the context, so
 * changing mCOMPANY_NUMBER changes whose pictures are seen.
 */
#include "employees/image_module.h"

#include "support/connected_context.h"
#include "support/file_checks.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class PictureStore : public ::testing::Test {
protected:
  PictureStore()
  {
    qputenv("BRIMVALETTA_HOME", home.path().toUtf8());
  }
  ~PictureStore() override { qunsetenv("BRIMVALETTA_HOME"); }

  QString write_file(const QString& name, const QByteArray& bytes)
  {
    const QString path = QDir(home.path()).filePath(name);
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
    return path;
  }
  QByteArray read_temp(const QString& code)
  {
    QFile f(IMAGE_MODULE::temporary_file(code));
    // The marker tells a file that cannot be opened from a picture of no bytes, so a comparison
    // shows which it was.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
  }
  int rows() { return static_cast<int>(c.ctx.CS_BRIMVALETTA.exec(QStringLiteral("SELECT count(*) FROM pics")).value(0, 0).toInt()); }

  // Declared before the context, so the folder is deleted last, after the context is gone.
  QTemporaryDir home;
  ConnectedContext c;
};

TEST_F(PictureStore, TemporaryFileDropsSlashesAndDots)
{
  EXPECT_EQ(IMAGE_MODULE::temporary_file(QStringLiteral("A/12.3")), QDir(home.path()).filePath(QStringLiteral("TEMP/A123.jpg")));
  EXPECT_EQ(QFileInfo(IMAGE_MODULE::temporary_file(QStringLiteral("..\\x"))).fileName(), QStringLiteral("x.jpg"));
}

TEST_F(PictureStore, StoresReplacesAndHandsOutPictures)
{
  IMAGE_MODULE store(c.ctx);
  // The length is given because the third byte is zero: without it the array would end after two
  // bytes instead of ten.
  const QByteArray first("\xFF\xD8\x00\x01 first", 10);
  const QByteArray second("\xFF\xD8 second picture", 17);
  EXPECT_FALSE(store.SetImage(QStringLiteral("A/12.3"), QStringLiteral("PAY")));
  store.ReturnStream(write_file(QStringLiteral("one.jpg"), first), QStringLiteral("A/12.3"), QStringLiteral("PAY"));
  EXPECT_EQ(rows(), 1);
  ASSERT_TRUE(store.SetImage(QStringLiteral("A/12.3"), QStringLiteral("PAY")));
  EXPECT_EQ(read_temp(QStringLiteral("A/12.3")), first);

  store.ReturnStream(write_file(QStringLiteral("two.jpg"), second), QStringLiteral("A/12.3"), QStringLiteral("PAY"));
  // An empty file does not replace the stored picture: the second one is still handed out below.
  store.ReturnStream(write_file(QStringLiteral("empty.jpg"), {}), QStringLiteral("A/12.3"), QStringLiteral("PAY"));
  EXPECT_EQ(rows(), 1);
  ASSERT_TRUE(store.SetImage(QStringLiteral("A/12.3"), QStringLiteral("PAY")));
  EXPECT_EQ(read_temp(QStringLiteral("A/12.3")), second);

  // Another company's picture of the same code is neither read nor replaced; a quote is only text.
  c.ctx.mCOMPANY_NUMBER = 2;
  EXPECT_FALSE(store.SetImage(QStringLiteral("A/12.3"), QStringLiteral("PAY")));
  store.ReturnStream(write_file(QStringLiteral("one.jpg"), first), QStringLiteral("O'Neil"), QStringLiteral("PAY"));
  EXPECT_EQ(rows(), 2);
  c.ctx.mCOMPANY_NUMBER = 1;
  ASSERT_TRUE(store.SetImage(QStringLiteral("A/12.3"), QStringLiteral("PAY")));
  EXPECT_EQ(read_temp(QStringLiteral("A/12.3")), second);
}

// A photograph is personal data; the folder of temporary files is open to every user.
TEST_F(PictureStore, APictureHandedOutIsItsOwnersAlone)
{
  IMAGE_MODULE store(c.ctx);
  store.ReturnStream(write_file(QStringLiteral("one.jpg"), QByteArray("\xFF\xD8 picture", 10)), QStringLiteral("E1"),
                     QStringLiteral("PAY"));
  const QString path = IMAGE_MODULE::temporary_file(QStringLiteral("E1"));
  // A file already at the path must lose both its content and its permissions when SetImage hands
  // out the picture.
  ASSERT_TRUE(write_open_file(path, "an older picture"));
  ASSERT_TRUE(store.SetImage(QStringLiteral("E1"), QStringLiteral("PAY")));
  EXPECT_EQ(read_temp(QStringLiteral("E1")), QByteArray("\xFF\xD8 picture", 10));
  EXPECT_EQ(file_permissions(path), kOwnerOnly);
}

TEST_F(PictureStore, MissingAndEmptyPicturesAndUnreadableFiles)
{
  IMAGE_MODULE store(c.ctx);
  c.ctx.CS_BRIMVALETTA.exec(QStringLiteral("INSERT INTO pics (company, code, type, pict) VALUES "
                                           "(1, 'NOPIC', 'PAY', NULL), (1, 'EMPTY', 'PAY', ''::bytea)"));
  EXPECT_FALSE(store.SetImage(QStringLiteral("NOPIC"), QStringLiteral("PAY")));
  // Null counts as no picture, but an empty value counts as found and still writes no file, so
  // true alone does not promise a file at the path.
  EXPECT_TRUE(store.SetImage(QStringLiteral("EMPTY"), QStringLiteral("PAY")));
  EXPECT_FALSE(QFile::exists(IMAGE_MODULE::temporary_file(QStringLiteral("EMPTY"))));
  EXPECT_THROW(store.ReturnStream(QDir(home.path()).filePath(QStringLiteral("absent.jpg")), QStringLiteral("X"),
                                  QStringLiteral("PAY")),
               std::runtime_error);
  // Only the two rows inserted above: the failed read wrote nothing.
  EXPECT_EQ(rows(), 2);
}

} // namespace
