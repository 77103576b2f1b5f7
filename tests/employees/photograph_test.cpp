/*
 * Checks how employee photographs are named, found in a folder, offered in the file chooser and
 * removed from the pics table. Only the removal opens a connection, since it deletes a row and
 * logs that it did.
 */
#include "employees/photograph.h"

#include "support/connected_context.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TEST(Photographs, CameraPicturesAreNamedFromTheCodeAlone)
{
  struct Case {
    const char* code;
    const char* name;
  } names[] = {
    {"QEL12", "QEL12.jpg"}, {"A/12.3", "A123.jpg"}, {"../../etc/passwd", "etcpasswd.jpg"},
    {" x y ", "xy.jpg"},    {"//", "PICTURE.jpg"},
  };
  // Slashes, dots and blanks are dropped, so A/12.3 gives A123; a code with nothing left, such as
  // //, gets the name PICTURE.
  for (const Case& k : names)
    EXPECT_EQ(camera_picture_name(QString::fromLatin1(k.code)), QString::fromLatin1(k.name)) << k.code;
}

TEST(Photographs, TheFolderListsPictureFilesOnly)
{
  QTemporaryDir folder;
  // The files are empty: the ending alone decides, in either letter case, and c.txt is left out.
  for (const char* file : {"b.JPG", "a.png", "c.txt", "d.jpeg"})
    QFile(QDir(folder.path()).filePath(QString::fromLatin1(file))).open(QIODevice::WriteOnly);
  EXPECT_EQ(picture_files(folder.path()),
            (QStringList{QStringLiteral("a.png"), QStringLiteral("b.JPG"), QStringLiteral("d.jpeg")}));
  EXPECT_EQ(picture_filter(), QStringLiteral("Pictures (*.bmp *.jpg *.jpeg *.gif *.png *.BMP *.JPG *.JPEG *.GIF *.PNG)"))
    << "the file chooser shows the same kinds, in either letter case";
}

TEST(Photographs, RemovingTakesThisCompanysPictureOfTheKindOnly)
{
  ConnectedContext c;
  db::Connection& conn = c.ctx.CS_BRIMVALETTA;
  conn.exec(QStringLiteral("INSERT INTO pics (company, code, type, pict) VALUES "
                             "(1, 'E1', 'PAY', 'x'), (1, 'E1', 'OTHER', 'y'), (2, 'E1', 'PAY', 'z')"));
  EXPECT_EQ(remove_picture(c.ctx, QStringLiteral("E1"), QStringLiteral("PAY")), 1);
  // Three rows less one: the other type and the other company's picture of E1 stay.
  EXPECT_EQ(conn.exec(QStringLiteral("SELECT count(*) FROM pics")).value(0, 0).toInt(), 2);
  EXPECT_EQ(conn.exec(QStringLiteral("SELECT action_log FROM work_log")).text(0, 0), QStringLiteral("DELETED PIC"));
}

} // namespace
