/*
 * Checks reading a sheet into a grid and filling cells of an existing workbook. The fixture writes
 * a new book.xlsx into its own temporary folder for each test, so no test sees another's changes.
 * The grid tests load it through SHEET_TO_GRID and look at the model. The filling test writes a
 * second file and checks it twice: part by part against the original through XlsxPackage, and by
 * cell value through read_workbook.
 */
#include "reports/sheet_grid_model.h"
#include "reports/windows/sheet_grid.h"
#include "reports/xlsx_package.h"
#include "reports/xlsx_writer.h"
#include "reports/workbook_reader.h"

#include <QJsonObject>
#include <QTableView>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A workbook written by the program's own writer: a sheet "Data" with texts, numbers and gaps,
// and a second sheet.
class WorkbookPackage : public ::testing::Test {
protected:
  // dir and path are initialized before this body runs, so the file can be written here.
  // EXPECT_TRUE is used because the ASSERT macros return from the function, which does not compile
  // in a constructor.
  WorkbookPackage()
  {
    Workbook book;
    Sheet data;
    data.name = QStringLiteral("Data");
    data.cell(1, 1).content = QStringLiteral("Code");
    data.cell(1, 2).content = QStringLiteral("Name");
    data.cell(1, 3).content = QStringLiteral("Amount");
    data.cell(2, 1).content = QStringLiteral("E1");
    data.cell(2, 2).content = QStringLiteral("Anil  Kumar");
    data.cell(2, 3).content = 1234.5;
    data.cell(3, 1).content = QStringLiteral("E2");
    data.cell(3, 3).content = 20000.0;
    data.cell(5, 4).content = QStringLiteral("outside the block");
    Sheet other;
    other.name = QStringLiteral("Other");
    other.cell(1, 1).content = QStringLiteral("elsewhere");
    book.sheets << data << other;
    EXPECT_TRUE(write_xlsx(book, path));
  }
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("book.xlsx"));
};

TEST_F(WorkbookPackage, ABlockOfASheetIsReadIntoAGrid)
{
  QTableView grid;
  SHEET_TO_GRID(&grid, path, QStringLiteral("Data"), 3, 3);
  // The pointer is taken once and read again after the second load, so the test relies on
  // SHEET_TO_GRID refilling the model the view already has.
  const auto* model = qobject_cast<const SheetGridModel*>(grid.model());
  ASSERT_NE(model, nullptr);
  ASSERT_EQ(model->rowCount(), 3);
  ASSERT_EQ(model->columnCount(), 3);
  const QList<QStringList> expected{{"Code", "Name", "Amount"}, {"E1", "Anil  Kumar", "1234.5"}, {"E2", "", "20000"}};
  // The model counts from 0 and the sheet from 1: cell(2, 3), 1234.5, is text(1, 2).
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c)
      EXPECT_EQ(model->text(r, c), expected[r][c]) << r << "," << c;
  EXPECT_EQ(model->headerData(2, Qt::Horizontal).toString(), QStringLiteral("C"));
  EXPECT_EQ(grid.currentIndex().column(), 1) << "the current column is the second";
  // No size given: the grid's own size.
  SHEET_TO_GRID(&grid, path, QStringLiteral("Other"), 0, 0);
  EXPECT_EQ(model->rowCount(), SheetGridModel::kDefaultRows);
  EXPECT_EQ(model->columnCount(), SheetGridModel::kDefaultColumns);
  EXPECT_EQ(model->text(0, 0), QStringLiteral("elsewhere"));
}

TEST_F(WorkbookPackage, AMissingSheetOrWorkbookIsHandedToTheCaller)
{
  QTableView grid;
  SHEET_TO_GRID(&grid, path, QStringLiteral("Data"), 2, 2);
  EXPECT_THROW(SHEET_TO_GRID(&grid, path, QStringLiteral("Nowhere"), 2, 2), std::runtime_error);
  EXPECT_THROW(SHEET_TO_GRID(&grid, dir.filePath(QStringLiteral("none.xlsx")), QStringLiteral("Data"), 2, 2),
               std::runtime_error);
  EXPECT_EQ(grid.model()->rowCount(), 2) << "the grid keeps what it showed";
}

TEST_F(WorkbookPackage, FillingWritesTheCellsAndKeepsEveryOtherPartByteForByte)
{
  // The length counts 4 leading bytes, 21 of text with its spaces and 3 trailing ones, 28 in all,
  // without the closing null.
  const QByteArray macro("\xD0\xCF\x11\xE0 dummy macro project \x01\x02\x03", 28);
  ASSERT_TRUE(add_package_part(path, QStringLiteral("xl/vbaProject.bin"), macro));
  const QString filled = dir.filePath(QStringLiteral("filled.xlsx"));
  QString error;
  // B2 and C3 replace existing cells, B4 needs a row between rows 3 and 5, and E1 lies beyond C1,
  // the last cell of its row. The < and & are special characters in XML and must come back as
  // typed.
  ASSERT_TRUE(fill_workbook(path,
                            filled,
                            {{QStringLiteral("Data"), 2, 2, QStringLiteral("Bina <R> & Shah")},
                             {QStringLiteral("Data"), 3, 3, 15000.25},
                             {QStringLiteral("Data"), 4, 2, QStringLiteral("a new row")},
                             {QStringLiteral("Data"), 1, 5, QStringLiteral("after the last cell")}},
                            &error))
    << error.toStdString();
  XlsxPackage before;
  XlsxPackage after;
  ASSERT_TRUE(before.open(path));
  ASSERT_TRUE(after.open(filled));
  EXPECT_EQ(after.part(QStringLiteral("xl/vbaProject.bin")), macro);
  for (const char* part : {"xl/workbook.xml", "xl/styles.xml", "[Content_Types].xml", "xl/_rels/workbook.xml.rels"})
    EXPECT_EQ(after.part(QString::fromLatin1(part)), before.part(QString::fromLatin1(part))) << part;
  EXPECT_EQ(after.part(after.sheet_part(QStringLiteral("Other"))), before.part(before.sheet_part(QStringLiteral("Other"))));

  const QJsonObject cells = sheet_named(read_workbook(filled), QStringLiteral("Data")).value(QStringLiteral("cells")).toObject();
  // A cell that is absent gives an undefined value, read as an empty string or 0, so the checks
  // below fail rather than crash.
  auto value = [&](const char* at) { return cells.value(QString::fromLatin1(at)).toObject().value(QStringLiteral("value")); };
  EXPECT_EQ(value("B2").toString(), QStringLiteral("Bina <R> & Shah"));
  EXPECT_EQ(value("C3").toDouble(), 15000.25);
  EXPECT_EQ(value("B4").toString(), QStringLiteral("a new row"));
  EXPECT_EQ(value("E1").toString(), QStringLiteral("after the last cell"));
  EXPECT_EQ(value("A2").toString(), QStringLiteral("E1")) << "cells not written stay";
  EXPECT_EQ(value("C2").toDouble(), 1234.5);

  // Removed first, so that a file found after the failed call can only come from that call.
  QFile::remove(filled);
  EXPECT_FALSE(fill_workbook(path, filled, {{QStringLiteral("Nowhere"), 1, 1, 1.0}}, &error));
  EXPECT_FALSE(QFile::exists(filled)) << "no half-written workbook is left";
}

} // namespace
