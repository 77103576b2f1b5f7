#include "pdf_fixture.h"

#include <QFileInfo>

TEST_F(PdfTest, DefaultsAreCentimetresOnA4WithUnitMargins)
{
  EXPECT_EQ(pdf->PDFGetUnit(), QStringLiteral("cm"));
  EXPECT_DOUBLE_EQ(pdf->PDFGetPageWidth(), 595.28);
  EXPECT_DOUBLE_EQ(pdf->PDFGetPageHeight(), 841.89);
  EXPECT_EQ(pdf->PDFGetLeftMargin(), 1);
  EXPECT_EQ(pdf->PDFGetBottomMargin(), 1);
  EXPECT_EQ(pdf->PDFGetCellMargin(), 3);
  EXPECT_EQ(pdf->PDFGetX(), 1);
  EXPECT_EQ(pdf->PDFGetY(), 1);
  EXPECT_EQ(pdf->PDFGetLineColor(), QStringLiteral("0 G"));
  EXPECT_EQ(pdf->font_list().size(), 14);
}

TEST_F(PdfTest, MarginsAreStoredRoundedHalfToEven)
{
  struct Case {
    double given;
    double stored;
  } cases[] = {{0.01, 0}, {2.5, 2}, {3.5, 4}, {1.49, 1}};
  for (const Case& c : cases) {
    pdf->PDFSetLeftMargin(c.given);
    pdf->PDFSetTopMargin(c.given);
    pdf->PDFSetRightMargin(c.given);
    pdf->PDFSetBottomMargin(c.given);
    pdf->PDFSetCellMargin(c.given);
    EXPECT_EQ(pdf->PDFGetLeftMargin(), c.stored) << c.given;
    EXPECT_EQ(pdf->PDFGetTopMargin(), c.stored) << c.given;
    EXPECT_EQ(pdf->PDFGetRightMargin(), c.stored) << c.given;
    EXPECT_EQ(pdf->PDFGetBottomMargin(), c.stored) << c.given;
    EXPECT_EQ(pdf->PDFGetCellMargin(), c.stored) << c.given;
  }
  pdf->PDFSetMargins(2, 3);
  EXPECT_EQ(pdf->PDFGetRightMargin(), 2);
  EXPECT_EQ(pdf->PDFGetBottomMargin(), 3);
}

TEST_F(PdfTest, UnitsScaleUserUnits)
{
  struct Case {
    int unit;
    const char* name;
    double k;
  } cases[] = {{0, "pt", 1}, {1, "mm", 72 / 25.4}, {2, "cm", 72 / 2.54}};
  pdf->PDFSetFont(0, 10, 0);
  for (const Case& c : cases) {
    pdf->PDFSetUnit(c.unit);
    EXPECT_EQ(pdf->PDFGetUnit(), QLatin1String(c.name));
    EXPECT_DOUBLE_EQ(pdf->PDFTextHeight(), 10 * c.k);
  }
  pdf->PDFSetUnit(5);
  EXPECT_EQ(pdf->PDFGetUnit(), QStringLiteral("cm"));
  ASSERT_EQ(t.ui->prompts.size(), 1);
  EXPECT_EQ(t.ui->prompts[0].text, QStringLiteral("Incorrect Unit of Measure : 5.\r\nUsing centimeter "));
  EXPECT_EQ(t.ui->prompts[0].title, QStringLiteral("Error in measurement unit - Druv PDF Creater 9.7"));
}

TEST_F(PdfTest, OrientationRoundsThePageToWholePoints)
{
  pdf->PDFOrientation(1);
  EXPECT_EQ(pdf->PDFGetPageWidth(), 595);
  EXPECT_EQ(pdf->PDFGetPageHeight(), 842);
  pdf->PDFOrientation(0);
  EXPECT_EQ(pdf->PDFGetPageWidth(), 842);
  EXPECT_EQ(pdf->PDFGetPageHeight(), 595);
  pdf->PDFOrientation(2);
  EXPECT_EQ(pdf->PDFGetPageWidth(), 842);
  ASSERT_EQ(t.ui->prompts.size(), 1);
  EXPECT_EQ(t.ui->prompts[0].text, QStringLiteral("Orientation set incorrectly: 2.\r\nOrientation set to portrait."));
  EXPECT_EQ(t.ui->prompts[0].title, QStringLiteral("Error in orientation - Druv PDF Creater 9.7"));
}

TEST_F(PdfTest, PageFormatsByCodeOrSize)
{
  struct Case {
    int code;
    double width, height;
  } cases[] = {{0, 595.28, 841.89}, {1, 841.89, 1190.55}, {2, 420.94, 595.28}, {3, 612, 792}, {4, 612, 1008}, {7, 595.28, 841.89}};
  for (const Case& c : cases) {
    pdf->PDFFormatPage(c.code);
    EXPECT_DOUBLE_EQ(pdf->PDFGetPageWidth(), c.width) << c.code;
    EXPECT_DOUBLE_EQ(pdf->PDFGetPageHeight(), c.height) << c.code;
  }
  pdf->PDFFormatPage(QList<double>{300, 400});
  EXPECT_EQ(pdf->PDFGetPageWidth(), 300);
  EXPECT_EQ(pdf->PDFGetPageHeight(), 400);
  pdf->PDFFormatPage(QList<double>{300});
  EXPECT_DOUBLE_EQ(pdf->PDFGetPageWidth(), 595.28);
  ASSERT_EQ(t.ui->prompts.size(), 2);
  EXPECT_EQ(t.ui->prompts[0].text, QStringLiteral("Format page set incorrectly : 7.\r\nFormat page set to A4."));
  EXPECT_EQ(t.ui->prompts[1].text, QStringLiteral("Format page set incorrectly : 300.\r\nFormat page set to A4"));
  EXPECT_EQ(t.ui->prompts[1].title, QStringLiteral("Format Page - Druv PDF Creater 9.7"));
}

TEST_F(PdfTest, EndPageMovesToACopiedSlot)
{
  pdf->PDFFormatPage(3);
  pdf->PDFEndPage();
  pdf->PDFEndPage();
  pdf->PDFPageWidth(500);
  EXPECT_EQ(pdf->PDFGetPageWidth(), 500);
  EXPECT_EQ(pdf->PDFGetPageHeight(), 792);
  start();
  pdf->PDFSetFont(0, 10, 0);
  pdf->PDFTextOut(QStringLiteral("Drawn on slot three"), 1, 1);  // flipped with slot 3's height
  const ParsedPdf parsed = finish();
  EXPECT_TRUE(page_lines(parsed, 1).contains("56.69 763.65 Td"));
  EXPECT_TRUE(parsed.bytes.contains("/MediaBox [ 0 0 612 792]"));
}

TEST_F(PdfTest, ExistingFileIsReplaced)
{
  QFile old(path);
  ASSERT_TRUE(old.open(QIODevice::WriteOnly));
  old.write("old contents that are not a PDF");
  old.close();
  start();
  finish();
  EXPECT_TRUE(t.ui->prompts.isEmpty());
}

TEST_F(PdfTest, EmptyPathCreatesNoFileAndReportsNothing)
{
  pdf->PDFFileName({});
  pdf->PDFConfirm(true);
  pdf->PDFView(true);
  pdf->PDFBeginDoc();
  pdf->PDFTextOut(QStringLiteral("Nowhere"), 1, 1);
  pdf->PDFEndDoc();
  EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());
  EXPECT_TRUE(t.ui->prompts.isEmpty());
  EXPECT_TRUE(t.desktop->calls.isEmpty());
}

TEST_F(PdfTest, UnwritableFileIsReportedInsteadOfConfirmed)
{
  const QString missing = dir.filePath(QStringLiteral("no/such/folder/doc.pdf"));
  pdf->PDFFileName(missing);
  pdf->PDFConfirm(true);
  pdf->PDFView(true);
  pdf->PDFBeginDoc();
  pdf->PDFEndDoc();
  EXPECT_FALSE(pdf->written());
  ASSERT_EQ(t.ui->prompts.size(), 1);
  EXPECT_TRUE(t.ui->prompts[0].text.startsWith(QStringLiteral("Unable to write file ")));
  EXPECT_TRUE(t.desktop->calls.isEmpty());
}

TEST_F(PdfTest, ConfirmationAndViewingAfterTheEnd)
{
  pdf->PDFConfirm(true);
  pdf->PDFView(true);
  start();
  finish();
  ASSERT_EQ(t.ui->prompts.size(), 1);
  EXPECT_EQ(t.ui->prompts[0].text, QStringLiteral("PDF file generated."));
  EXPECT_EQ(t.ui->prompts[0].title, QStringLiteral("Generated PDF file - Druv PDF Creater 9.7"));
  ASSERT_EQ(t.desktop->calls.size(), 1);
  EXPECT_EQ(t.desktop->calls[0].action, QStringLiteral("open"));
  EXPECT_EQ(t.desktop->calls[0].target, path);
  EXPECT_EQ(t.desktop->calls[0].extra, QString());  // the desktop's own viewer
}

TEST_F(PdfTest, ReaderPathIsUsedWhenItNamesAProgram)
{
  const QString reader = dir.filePath(QStringLiteral("reader"));
  QFile program(reader);
  ASSERT_TRUE(program.open(QIODevice::WriteOnly));
  program.close();
  t.ctx.PDF_READER_PATH = reader;
  pdf->PDFView(true);
  start();
  finish();
  ASSERT_EQ(t.desktop->calls.size(), 1);
  EXPECT_EQ(t.desktop->calls[0].extra, reader);
  EXPECT_TRUE(t.ui->prompts.isEmpty());
}

TEST_F(PdfTest, ReaderMayBeNamedByAProgramOnThePath)
{
  t.ctx.PDF_READER_PATH = QStringLiteral("sh");
  pdf->PDFView(true);
  start();
  finish();
  ASSERT_EQ(t.desktop->calls.size(), 1);
  EXPECT_TRUE(t.desktop->calls[0].extra.endsWith(QStringLiteral("/sh")));
  EXPECT_TRUE(t.ui->prompts.isEmpty());
}

TEST_F(PdfTest, WrongReaderPathIsReportedOnceAndTheDesktopViewerTakesOver)
{
  t.ctx.PDF_READER_PATH = dir.filePath(QStringLiteral("missing-reader"));
  pdf->PDFView(false);
  start();
  finish();
  ASSERT_EQ(t.ui->prompts.size(), 1);
  EXPECT_TRUE(t.ui->prompts[0].text.startsWith(QStringLiteral("Wrong Adobe Reader Path Defined in file ")));
  EXPECT_TRUE(t.ui->prompts[0].text.endsWith(QStringLiteral("ADOBEPATH.TXT.")));
  EXPECT_TRUE(t.desktop->calls.isEmpty());  // viewing was not asked for
  EXPECT_TRUE(t.ctx.PDF_READER_PATH.isEmpty());
}

TEST_F(PdfTest, FinishedFileCanBePrintedOnANamedPrinter)
{
  EXPECT_FALSE(pdf->PDFPrint(QStringLiteral("Office")));
  start();
  finish();
  EXPECT_TRUE(pdf->PDFPrint(QStringLiteral("Office")));
  ASSERT_EQ(t.desktop->calls.size(), 1);
  EXPECT_EQ(t.desktop->calls[0].action, QStringLiteral("print"));
  EXPECT_EQ(t.desktop->calls[0].extra, QStringLiteral("Office"));
}

TEST_F(PdfTest, NothingIsDrawnAfterTheEnd)
{
  start();
  const ParsedPdf before = finish();
  pdf->PDFTextOut(QStringLiteral("late"), 1, 1);
  pdf->PDFNewPage();
  pdf->PDFEndDoc();
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), before.bytes);
}

TEST_F(PdfTest, FileThatCannotBeRemovedIsAskedForUntilTheUserGivesUp)
{
  ASSERT_TRUE(QDir().mkpath(path));  // a folder in the way cannot be removed like a file
  t.ui->answer(msgbox::Ok);
  t.ui->answer(msgbox::Cancel);
  pdf->PDFFileName(path);
  ASSERT_EQ(t.ui->prompts.size(), 2);
  EXPECT_EQ(t.ui->prompts[0].text, QStringLiteral("doc.pdf is open. Please Close it to continue"));
  EXPECT_EQ(t.ui->prompts[1].text, t.ui->prompts[0].text);
  pdf->PDFBeginDoc();
  pdf->PDFEndDoc();
  EXPECT_FALSE(pdf->written());
  EXPECT_TRUE(QFileInfo(path).isDir());
}
