/*
 * Exports delimited report text files to Excel workbooks and checks the workbook, the prompts and
 * what the desktop was asked to open. A test writes or copies a report into a temporary folder,
 * calls EXPORT_TO_EXCEL, and reads the workbook back as JSON through read_workbook. Tags at the
 * start of a line, such as <CH> and <RH>, steer titles, headers and sheet commands. Without a
 * target path the formatted workbook goes to REPORTS under the home folder, and the text file is
 * deleted once it is written. Prompts and desktop calls are recorded in the TestContext, so
 * answers to questions must be given before the export.
 */
#include "reports/excel_export.h"

#include "support/test_doubles.h"
#include "workbook_reader.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "support/test_paths.h"

namespace {

class ExcelExportTest : public ::testing::Test {
protected:
  // Points the program's home folder at the temporary folder, so that default output paths such as
  // REPORTS land there. TearDown takes it back, since the variable belongs to the whole process
  // and would reach later tests.
  void SetUp() override { qputenv("BRIMVALETTA_HOME", dir.path().toUtf8()); }
  void TearDown() override { qunsetenv("BRIMVALETTA_HOME"); }

  // Writes Latin-1 with a CRLF after every line, the last included. The file is closed when the
  // function returns, so the export finds it complete.
  QString write_file(const QString& name, const QStringList& lines)
  {
    const QString path = dir.filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    for (const QString& line : lines)
      file.write(line.toLatin1() + "\r\n");
    return path;
  }
  // Tests work on a copy because a successful export deletes its report file.
  QString copy_golden(const QString& name)
  {
    const QString path = dir.filePath(name);
    EXPECT_TRUE(QFile::copy(source_path(QStringLiteral("tests/golden/")) + name, path));
    return path;
  }
  QStringList opened() const
  {
    QStringList list;
    for (const auto& call : t.desktop->calls)
      list << call.action + u' ' + call.target;
    return list;
  }

  QTemporaryDir dir;
  TestContext t;
};

// An address the reader did not report gives an empty object, whose values read as an empty
// string, 0 or false.
QJsonObject cell(const QJsonObject& sheet, const char* address)
{
  return sheet.value(QStringLiteral("cells")).toObject().value(QString::fromLatin1(address)).toObject();
}

QStringList strings(const QJsonValue& array)
{
  QStringList list;
  for (const QJsonValue& v : array.toArray())
    list << v.toString();
  return list;
}

TEST_F(ExcelExportTest, GoldenReportReadsBackInASpreadsheetReader)
{
  const QString file = copy_golden(QStringLiteral("OverTimeCheckList.TXT"));
  ASSERT_TRUE(EXPORT_TO_EXCEL(t.ctx, file, QStringLiteral("|"), QStringLiteral("Over Time")));
  const QString workbook = dir.filePath(QStringLiteral("REPORTS/OverTimeCheckList.xlsx"));
  EXPECT_EQ(opened(), QStringList{QStringLiteral("open ") + workbook});
  EXPECT_FALSE(QFile::exists(file)); // deleted once the workbook was written
  EXPECT_TRUE(t.ui->prompts.isEmpty());

  const QJsonObject book = read_workbook(workbook);
  const QJsonObject s = sheet_named(book, QStringLiteral("Over Time"));
  // The header takes rows 4 and 5: seven headings over nine columns, where D:E and F:G are groups
  // lying side by side and the other five reach down both rows.
  EXPECT_EQ(strings(s.value(QStringLiteral("merged"))),
            (QStringList{"A1:I1", "A2:I2", "A3:I3", "A4:A5", "B4:B5", "C4:C5", "D4:E4", "F4:G4", "H4:H5", "I4:I5"}));
  EXPECT_EQ(cell(s, "A2").value(QStringLiteral("value")).toString(), QStringLiteral("Brimvaletta Caf\u00E9 Works"));
  // Colours are read back as alpha, red, green, blue, so FFFF0000 is opaque red.
  EXPECT_EQ(cell(s, "A2").value(QStringLiteral("font_color")).toString(), QStringLiteral("FFFF0000"));
  EXPECT_EQ(cell(s, "A3").value(QStringLiteral("fill")).toString(), QStringLiteral("FF8287AF"));
  const QJsonObject code = cell(s, "A4");
  EXPECT_EQ(code.value(QStringLiteral("value")).toString(), QStringLiteral("Code"));
  EXPECT_EQ(code.value(QStringLiteral("fill")).toString(), QStringLiteral("FFE7E6E6"));
  EXPECT_EQ(code.value(QStringLiteral("borders")).toObject().value(QStringLiteral("top")).toString(), QStringLiteral("double"));
  EXPECT_TRUE(code.value(QStringLiteral("wrap")).toBool());
  EXPECT_EQ(cell(s, "D4").value(QStringLiteral("value")).toString(), QStringLiteral("Normal Over Time"));
  EXPECT_EQ(cell(s, "A6").value(QStringLiteral("fill")).toString(), QStringLiteral("FF00FF1E"));
  // A user's text that looks like a formula stays text; numbers keep the decimals written.
  const QJsonObject injected = cell(s, "B7");
  // The reader marks a string with s and a formula with f, as the sum in C9 shows. The type is
  // checked along with the value because both kinds of cell can show a text that begins with an
  // equals sign.
  EXPECT_EQ(injected.value(QStringLiteral("type")).toString(), QStringLiteral("s"));
  EXPECT_EQ(injected.value(QStringLiteral("value")).toString(), QStringLiteral("=cmd\u00A6' /C calc'!A0"));
  EXPECT_EQ(cell(s, "C7").value(QStringLiteral("value")).toDouble(), 12000);
  EXPECT_EQ(cell(s, "C7").value(QStringLiteral("number_format")).toString(), QStringLiteral("0.00"));
  EXPECT_EQ(cell(s, "D7").value(QStringLiteral("number_format")).toString(), QStringLiteral("General"));
  // The code keeps its leading zeros, which it would lose as the number 17.
  EXPECT_EQ(cell(s, "A8").value(QStringLiteral("value")).toString(), QStringLiteral("00017"));
  // Negative amounts are set in bold white on black.
  const QJsonObject negative = cell(s, "E8");
  EXPECT_EQ(negative.value(QStringLiteral("value")).toDouble(), -250);
  EXPECT_EQ(negative.value(QStringLiteral("fill")).toString(), QStringLiteral("FF000000"));
  EXPECT_EQ(negative.value(QStringLiteral("font_color")).toString(), QStringLiteral("FFFFFFFF"));
  EXPECT_TRUE(negative.value(QStringLiteral("bold")).toBool());
  // The total covers just the data rows 7 and 8, above its own row 9.
  const QJsonObject sum = cell(s, "C9");
  EXPECT_EQ(sum.value(QStringLiteral("type")).toString(), QStringLiteral("f"));
  EXPECT_EQ(sum.value(QStringLiteral("value")).toString(), QStringLiteral("=SUM(C7:C8)"));
  EXPECT_EQ(cell(s, "A10").value(QStringLiteral("fill")).toString(), QStringLiteral("FFE7E6E6"));
  EXPECT_EQ(cell(s, "A1").value(QStringLiteral("font")).toString(), QStringLiteral("Arial"));

  const QJsonObject summary = sheet_named(book, QStringLiteral("SummarySheet"));
  EXPECT_EQ(strings(summary.value(QStringLiteral("merged"))), QStringList{"A1:B1"});
  EXPECT_EQ(cell(summary, "A1").value(QStringLiteral("font_color")).toString(), QStringLiteral("FF800000"));
  // The first sheet was fitted when the second began; the last keeps the default widths.
  EXPECT_FALSE(s.value(QStringLiteral("widths")).toObject().isEmpty());
  EXPECT_TRUE(summary.value(QStringLiteral("widths")).toObject().isEmpty());
}

TEST_F(ExcelExportTest, LongReportOverflowsOntoThreeSheetsEachWithTheHeaderBlock)
{
  // In a header cell ^2 spans two columns, and !2 spans two rows upwards: Code is written in the
  // second header line but lands in the first, merged as A1:A2 on the later sheets.
  QStringList lines = {"<CH>Brimvaletta Works", "<RH>|Pay^2", "<RH>Code!2|Basic|HRA"};
  for (int i = 1; i <= 11; ++i)
    lines << QStringLiteral("E%1|%2.00|-%3").arg(i).arg(i * 1000).arg(i);
  const QString file = write_file(QStringLiteral("PAYREG.TXT"), lines);
  // The path given has no extension and its folder does not exist yet; the workbook is still found
  // as out/register.xlsx. The final 5 limits the rows of a sheet: here each one ends at row 6.
  ASSERT_TRUE(EXPORT_TO_EXCEL(t.ctx, file, QStringLiteral("|"), QStringLiteral("Pay Register"),
                              dir.filePath(QStringLiteral("out/register")), {}, 5));
  const QJsonObject book = read_workbook(dir.filePath(QStringLiteral("out/register.xlsx")));
  const QJsonArray sheets = book.value(QStringLiteral("sheets")).toArray();
  ASSERT_EQ(sheets.size(), 3);
  EXPECT_EQ(sheets[0].toObject().value(QStringLiteral("name")).toString(), QStringLiteral("Pay Register"));
  for (int i = 1; i < 3; ++i) {
    const QJsonObject s = sheets[i].toObject();
    EXPECT_EQ(s.value(QStringLiteral("name")).toString(), QStringLiteral("Sheet%1").arg(i + 1));
    // Later sheets repeat the two header rows but not the title line, so the header moves up from
    // rows 2 and 3 to rows 1 and 2.
    EXPECT_EQ(strings(s.value(QStringLiteral("merged"))), (QStringList{"A1:A2", "B1:C1"}));
    EXPECT_EQ(cell(s, "A1").value(QStringLiteral("value")).toString(), QStringLiteral("Code"));
    EXPECT_EQ(cell(s, "B2").value(QStringLiteral("value")).toString(), QStringLiteral("Basic"));
  }
  // The first sheet has three rows of title and header, leaving rows 4 to 6 for E1 to E3. The
  // second and third have two header rows and take four lines each, E4 to E7 and E8 to E11, so the
  // last amount, -11, is in C6 of the third.
  EXPECT_EQ(cell(sheets[0].toObject(), "A6").value(QStringLiteral("value")).toString(), QStringLiteral("E3"));
  EXPECT_EQ(cell(sheets[1].toObject(), "A3").value(QStringLiteral("value")).toString(), QStringLiteral("E4"));
  const QJsonObject last = cell(sheets[2].toObject(), "C6");
  EXPECT_EQ(last.value(QStringLiteral("value")).toDouble(), -11);
  EXPECT_EQ(last.value(QStringLiteral("fill")).toString(), QStringLiteral("FF000000"));
}

TEST_F(ExcelExportTest, TwoHundredLinesAskFirstAndYesLoadsThemUnformatted)
{
  QStringList lines = {"<CH>Brimvaletta Works", "<RH>Code|Amount"};
  // Counting from 3 makes the number in the text equal to its line in the file: two heading lines
  // and 197 more make 199, the longest report here that is loaded without a question.
  for (int i = 3; i <= 199; ++i)
    lines << QStringLiteral("E%1|%2.50").arg(i).arg(i);
  const QString small = write_file(QStringLiteral("SMALL.TXT"), lines);
  ASSERT_TRUE(EXPORT_TO_EXCEL(t.ctx, small, QStringLiteral("|"), QStringLiteral("Small")));
  EXPECT_TRUE(t.ui->prompts.isEmpty()); // 199 lines: formatted without a question

  // The 200th line brings the question. It also begins with an equals sign, to show that the
  // unformatted load keeps such text as text too.
  lines << QStringLiteral("=1+1|'x");
  const QString large = write_file(QStringLiteral("LARGE.TXT"), lines);
  t.ui->answer(msgbox::Yes);
  ASSERT_TRUE(EXPORT_TO_EXCEL(t.ctx, large, QStringLiteral("|"), QStringLiteral("Large")));
  ASSERT_EQ(t.ui->prompts.size(), 1);
  EXPECT_EQ(t.ui->prompts[0].text,
            QStringLiteral("!! Warning !!\rLarge File. Can take time to Load.\rLoad as Unformatted Excel ?"));
  EXPECT_EQ(t.ui->prompts[0].style, 324);
  // The unformatted workbook is placed beside the report instead of in REPORTS, with the date
  // added to its name, and its sheet is named after the file, not after the title passed in.
  const QString workbook = dir.filePath(QStringLiteral("LARGE-15-Mar-2024.xlsx"));
  EXPECT_EQ(opened().last(), QStringLiteral("open ") + workbook);
  EXPECT_TRUE(QFile::exists(large)); // the unformatted load leaves the text file
  const QJsonObject s = sheet_named(read_workbook(workbook), QStringLiteral("LARGE"));
  EXPECT_EQ(cell(s, "A1").value(QStringLiteral("value")).toString(), QStringLiteral("<CH>Brimvaletta Works"));
  EXPECT_EQ(cell(s, "B3").value(QStringLiteral("value")).toDouble(), 3.5);
  EXPECT_EQ(cell(s, "A200").value(QStringLiteral("type")).toString(), QStringLiteral("s"));
  EXPECT_TRUE(s.value(QStringLiteral("merged")).toArray().isEmpty());

  // The same file can be exported again because the unformatted load left it in place. Answering
  // No gives the usual formatted workbook, and this time the text file is deleted.
  t.ui->answer(msgbox::No);
  ASSERT_TRUE(EXPORT_TO_EXCEL(t.ctx, large, QStringLiteral("|"), QStringLiteral("Large")));
  EXPECT_EQ(opened().last(), QStringLiteral("open ") + dir.filePath(QStringLiteral("REPORTS/LARGE.xlsx")));
  EXPECT_FALSE(QFile::exists(large));
}

TEST_F(ExcelExportTest, FailedWorkbookKeepsTheReportFile)
{
  const QString file = write_file(QStringLiteral("KEEP.TXT"), {"<RH>A", "1"});
  // A plain file stands where the target's folder would have to be, so the workbook cannot be
  // written. The report must then survive, as it is the only copy of the data, and nothing is
  // opened.
  write_file(QStringLiteral("blocker"), {"not a folder"});
  EXPECT_FALSE(EXPORT_TO_EXCEL(t.ctx, file, QStringLiteral("|"), QStringLiteral("Keep"),
                               dir.filePath(QStringLiteral("blocker/book.xlsx"))));
  EXPECT_TRUE(QFile::exists(file));
  EXPECT_TRUE(t.desktop->calls.isEmpty());
  ASSERT_EQ(t.ui->prompts.size(), 1);
  EXPECT_EQ(t.ui->prompts[0].style, msgbox::Critical);
}

TEST_F(ExcelExportTest, MissingReportFileIsNotCreated)
{
  const QString missing = dir.filePath(QStringLiteral("MISSING.TXT"));
  // The result is the line after the last one: 1 for a missing file, 3 for a file of two lines.
  // Counting must not create the file as a side effect.
  EXPECT_EQ(FILE_END_LINE(missing), 1);
  EXPECT_FALSE(QFile::exists(missing));
  EXPECT_EQ(FILE_END_LINE(write_file(QStringLiteral("TWO.TXT"), {"a", "b"})), 3);
  // A missing report is no failure: the export returns true.
  EXPECT_TRUE(EXPORT_TO_EXCEL(t.ctx, missing, QStringLiteral("|"), QStringLiteral("Empty")));
  EXPECT_FALSE(QFile::exists(missing));
}

TEST_F(ExcelExportTest, SheetCommandsReachTheWorkbook)
{
  const QString picture = dir.filePath(QStringLiteral("logo.png"));
  QImage image(40, 20, QImage::Format_RGB32);
  image.fill(Qt::blue);
  ASSERT_TRUE(image.save(picture));
  // The password for <PROTECT> comes from the settings, not from the report, so it has to be set
  // before the export.
  t.ctx.settings.sheet_password = QStringLiteral("SHEETWORDS");
  // The picture covers rows 1 to 4 and the header lands in row 6, so the data lines are rows 7 and
  // 8. The ranges in the commands after them are addresses in the finished sheet and count on
  // that.
  const QString file = write_file(QStringLiteral("CMDS.TXT"),
                                  {"<IMAGE>" + picture + ">>A1..C4", "<RH>Code|Amount|Limit", "A|5|3", "B|1|3",
                                   "<GRID>A7..C8", "<HIDECOL>E:F", "<UNLOCK>B7..B8", "<PROTECT>"});
  // The empty path keeps the default target. The condition names its columns by their headings:
  // Amount is column B, Limit is column C, and the 5 between them comes out as greaterThan.
  ASSERT_TRUE(EXPORT_TO_EXCEL(t.ctx, file, QStringLiteral("|"), QStringLiteral("Cmds"), {}, {"Amount:5:Limit"}));
  const QJsonObject book = read_workbook(dir.filePath(QStringLiteral("REPORTS/CMDS.xlsx")));
  const QJsonObject s = sheet_named(book, QStringLiteral("Cmds"));
  EXPECT_EQ(book.value(QStringLiteral("pictures")).toInt(), 1);
  EXPECT_TRUE(s.value(QStringLiteral("protected")).toBool());
  EXPECT_TRUE(s.value(QStringLiteral("password_set")).toBool());
  // Rows go on below the picture: the header at row 6, the data from row 7.
  EXPECT_EQ(cell(s, "A6").value(QStringLiteral("value")).toString(), QStringLiteral("Code"));
  // B8 was unlocked by its command, while A8 keeps the lock that a cell has by default; the locks
  // take effect through the sheet's protection.
  EXPECT_FALSE(cell(s, "B8").value(QStringLiteral("locked")).toBool());
  EXPECT_TRUE(cell(s, "A8").value(QStringLiteral("locked")).toBool());
  EXPECT_EQ(cell(s, "C8").value(QStringLiteral("borders")).toObject().value(QStringLiteral("right")).toString(),
            QStringLiteral("thin"));
  EXPECT_EQ(strings(s.value(QStringLiteral("hidden_columns"))), (QStringList{"E"}));
  const QJsonArray rules = s.value(QStringLiteral("rules")).toArray();
  ASSERT_EQ(rules.size(), 1);
  EXPECT_EQ(rules[0].toObject().value(QStringLiteral("range")).toString(), QStringLiteral("B7:B8"));
  // The column is fixed and the row is relative, so B7 is compared with C7 and B8 with C8. With
  // this data 5 is over its limit of 3 and 1 is not.
  EXPECT_EQ(strings(rules[0].toObject().value(QStringLiteral("formula"))), QStringList{"$C7"});
  EXPECT_EQ(rules[0].toObject().value(QStringLiteral("operator")).toString(), QStringLiteral("greaterThan"));
}

TEST_F(ExcelExportTest, WhatHadToBeCutToFitTheSheetIsSaid)
{
  // An absurd span has to be cut at 16384, the last column an xlsx sheet can have. The cut is told
  // as a warning, not an error: the export still succeeds and the workbook is opened.
  const QString file = write_file(QStringLiteral("WIDE.TXT"), {"<RH>Code|Wide^20240230", "A|1"});
  ASSERT_TRUE(EXPORT_TO_EXCEL(t.ctx, file, QStringLiteral("|"), QStringLiteral("Wide")));
  EXPECT_EQ(t.ui->texts(),
            QStringList{QStringLiteral("A cell spanning 20240230 columns from column 2 ends at the sheet's last column, 16384.")});
  EXPECT_EQ(t.ui->prompts[0].style, msgbox::Exclamation);
  EXPECT_EQ(opened(), QStringList{QStringLiteral("open ") + dir.filePath(QStringLiteral("REPORTS/WIDE.xlsx"))});
}

TEST_F(ExcelExportTest, AWorkbookTheDesktopCannotOpenIsNamedToTheUser)
{
  // Makes the desktop refuse to open files. The export still counts as done, because the workbook
  // exists; the attempt is recorded, and the message gives the full path so the user can find the
  // file.
  t.desktop->opens_files = false;
  const QString file = write_file(QStringLiteral("PAYREG.TXT"), {"<CH>Brimvaletta Works", "E1|1000.00"});
  ASSERT_TRUE(EXPORT_TO_EXCEL(t.ctx, file, QStringLiteral("|"), QStringLiteral("Pay Register")));
  const QString workbook = dir.filePath(QStringLiteral("REPORTS/PAYREG.xlsx"));
  EXPECT_TRUE(QFile::exists(workbook));
  EXPECT_EQ(opened(), QStringList{QStringLiteral("open ") + workbook});
  EXPECT_EQ(t.ui->texts(), QStringList{QStringLiteral("The file was saved as %1 but could not be opened.").arg(workbook)});
}

} // namespace
