// Every writer of documents: the file is its owner's alone, and a write that fails keeps the
// earlier file and says why.
#include "common/ansi_text.h"
#include "reports/report_text_writer.h"
#include "reports/xlsx_package.h"
#include "reports/xlsx_writer.h"

#include "support/file_checks.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Stands at the target path before each write, so comparing with it tells a replaced file from a
// kept one.
const QByteArray kEarlier("the earlier document");

Workbook one_sheet()
{
  Workbook book;
  Sheet sheet;
  sheet.name = QStringLiteral("Data");
  for (int row = 1; row <= 50; ++row)
    sheet.cell(row, 1).content = QStringLiteral("Account 0401%1").arg(row);
  book.sheets << sheet;
  return book;
}

// Gives the different writers one call shape, so the same two tests run over each of them.
struct Writer {
  const char* name;
  // Whether the error names the file itself (the workbook writers' callers name it).
  bool error_names_file;
  // Returns whether the document was written and puts the reason in error. The scratch folder
  // holds input files, apart from the output folder, whose entries are counted.
  std::function<bool(const QString& scratch, const QString& path, QString& error)> write;
  // What must exist before the disk is full.
  std::function<void(const QString& scratch)> prepare = [](const QString&) {};
};

// GoogleTest prints the parameter with this; without it a failure would show raw bytes instead of
// the name.
std::ostream& operator<<(std::ostream& os, const Writer& w) { return os << w.name; }

const Writer kWriters[] = {
  {"AnsiText", true,
   [](const QString&, const QString& path, QString& error) {
     AnsiTextWriter w(path);
     // The lines are written whatever open() returned, and the error is read after close(), so a
     // failure at any of these steps ends up in it.
     const bool opened = w.open();
     for (int i = 0; i < 50; ++i)
       w.write_line(QStringLiteral("E%1 account 04010000%1").arg(i));
     const bool closed = opened && w.close();
     error = w.error();
     return closed;
   }},
  {"ReportText", true,
   [](const QString&, const QString& path, QString& error) {
     ReportTextWriter w(path);
     const bool opened = w.open();
     for (int i = 0; i < 50; ++i)
       w.data({ReportCell::text_of(QStringLiteral("E%1").arg(i)), ReportCell::number(1000.5 * i, 2)});
     const bool closed = opened && w.close();
     error = w.error();
     return closed;
   }},
  {"Workbook", false,
   [](const QString&, const QString& path, QString& error) { return write_xlsx(one_sheet(), path, &error); }},
  {"FilledWorkbook", true,
   [](const QString& scratch, const QString& path, QString& error) {
     // Reads the form that prepare left in the scratch folder and writes the filled copy to path,
     // so the form itself is not the target.
     return fill_workbook(QDir(scratch).filePath(QStringLiteral("form.xlsx")), path,
                          {{QStringLiteral("Data"), 2, 2, QStringLiteral("filled")}}, &error);
   },
   [](const QString& scratch) { write_xlsx(one_sheet(), QDir(scratch).filePath(QStringLiteral("form.xlsx"))); }},
};

class DocumentWriters : public ::testing::TestWithParam<Writer> {
protected:
  void SetUp() override
  {
    // Runs before the test body, so the input form is complete before a test fills the disk.
    GetParam().prepare(scratch.path());
    ASSERT_TRUE(write_open_file(path, kEarlier));
  }
  bool write() { return GetParam().write(scratch.path(), path, error); }
  // An unreadable or missing file gives empty bytes, which never equal kEarlier, so a lost file
  // fails the check that it was kept.
  QByteArray content() const
  {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }

  // The folders must be declared before path, whose initializer uses folder.
  QTemporaryDir folder, scratch;
  const QString path = QDir(folder.path()).filePath(QStringLiteral("document.out"));
  QString error;
};

TEST_P(DocumentWriters, AnEarlierFileOpenToAllIsReplacedByOneForItsOwnerAlone)
{
  ASSERT_TRUE(write()) << error.toStdString();
  EXPECT_NE(content(), kEarlier);
  EXPECT_EQ(file_permissions(path), kOwnerOnly);
  // The exact listing also shows that no temporary file stays beside the document.
  EXPECT_EQ(folder_entries(folder.path()), QStringList{QStringLiteral("document.out")});
}

TEST_P(DocumentWriters, AFullDiskKeepsTheEarlierFileAndSaysWhy)
{
  // Starts as true so that only a write that really reports failure passes. The inner block ends
  // the full disk before the file is read back.
  bool written = true;
  {
    FullDisk full;
    written = write();
  }
  EXPECT_FALSE(written);
  EXPECT_FALSE(error.isEmpty());
  if (GetParam().error_names_file) {
    EXPECT_TRUE(error.contains(path)) << error.toStdString();
  }
  EXPECT_EQ(content(), kEarlier);
  EXPECT_EQ(folder_entries(folder.path()), QStringList{QStringLiteral("document.out")}) << "nothing half-written is left";
}

// The writer's name becomes the end of the test name, so it must be unique and hold only letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(Each, DocumentWriters, ::testing::ValuesIn(kWriters),
                         [](const auto& info) { return std::string(info.param.name); });

// A document of several megabytes is sent on to the disk in steps while it is written: every line
// arrives, in its order.
TEST(LongDocument, ArrivesWholeThroughTheStepsToTheDisk)
{
  QTemporaryDir folder;
  const QString path = QDir(folder.path()).filePath(QStringLiteral("long.txt"));
  constexpr int kLines = 60000; // about 3.5 MB
  AnsiTextWriter w(path);
  ASSERT_TRUE(w.open());
  for (int i = 0; i < kLines; ++i)
    w.write_line(QStringLiteral("%1 salary slip line of a long month's document").arg(i, 6, 10, QLatin1Char('0')));
  ASSERT_TRUE(w.close()) << w.error().toStdString();

  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QList<QByteArray> lines = f.readAll().split('\n');
  // The last line end leaves one more, empty piece after the split, so there may be more pieces
  // than lines.
  ASSERT_GE(lines.size(), kLines);
  // Each line begins with its own number in six digits, 42 as 000042, so a lost, doubled or
  // swapped line is caught at the first wrong place.
  for (int i = 0; i < kLines; ++i)
    ASSERT_TRUE(lines[i].startsWith(QByteArray::number(i).rightJustified(6, '0') + ' ')) << "line " << i;
}

} // namespace
