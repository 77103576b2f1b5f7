/*
 * Follows one document object from its defaults through set-up, drawing and ending, and checks
 * what the user is told on the way. Messages are gathered in t.ui and requests to open or print in
 * t.desktop, so the tests can compare exact texts and targets. The order of calls matters: the
 * file name and fonts come before PDFBeginDoc, drawing and new pages between it and PDFEndDoc,
 * viewing and printing after the end. Calls out of that order are refused with a message and leave
 * the document as it was. Settings out of range are replaced by a default and reported.
 */
#include "pdf_fixture.h"

#include <QFileInfo>

#include <cmath>

class PdfDocumentLifecycle : public PdfWriterFixture {};

TEST_F(PdfDocumentLifecycle, DefaultsAreCentimetresOnA4WithUnitMargins)
{
  EXPECT_EQ(pdf->PDFGetUnit(), QStringLiteral("cm"));
  // Page sizes are in points whatever the unit is, while the margins below are in the unit, here
  // centimetres.
  EXPECT_DOUBLE_EQ(pdf->PDFGetPageWidth(), 595.28);
  EXPECT_DOUBLE_EQ(pdf->PDFGetPageHeight(), 841.89);
  EXPECT_EQ(pdf->PDFGetLeftMargin(), 1);
  EXPECT_EQ(pdf->PDFGetBottomMargin(), 1);
  EXPECT_EQ(pdf->PDFGetCellMargin(), 3);
  EXPECT_EQ(pdf->PDFGetX(), 1);
  EXPECT_EQ(pdf->PDFGetY(), 1);
  EXPECT_EQ(pdf->PDFGetLineColor(), QStringLiteral("0 G"));
  // The fourteen standard PDF fonts are there without a call to PDFLoadAfm.
  EXPECT_EQ(pdf->font_list().size(), 14);
}

TEST_F(PdfDocumentLifecycle, MarginsAreStoredRoundedHalfToEven)
{
  // Halves go to the even neighbour: 2.5 is stored as 2 and 3.5 as 4. A margin of 0.01 therefore
  // vanishes, which matters with centimetres.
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
  // With two arguments the left margin serves for the right and the top margin for the bottom.
  pdf->PDFSetMargins(2, 3);
  EXPECT_EQ(pdf->PDFGetRightMargin(), 2);
  EXPECT_EQ(pdf->PDFGetBottomMargin(), 3);
}

TEST_F(PdfDocumentLifecycle, UnitsScaleUserUnits)
{
  struct Case {
    int unit;
    const char* name;
    // Points in one unit: an inch has 72 points and 25.4 mm, so a millimetre is about 2.83 points.
    double k;
  } cases[] = {{0, "pt", 1}, {1, "mm", 72 / 25.4}, {2, "cm", 72 / 2.54}};
  pdf->PDFSetFont(0, 10, 0);
  for (const Case& c : cases) {
    pdf->PDFSetUnit(c.unit);
    EXPECT_EQ(pdf->PDFGetUnit(), QLatin1String(c.name));
    EXPECT_DOUBLE_EQ(pdf->PDFTextHeight(), 10 * c.k) << c.name;
  }
  // An unknown code falls back to centimetres and says so; the three valid codes before it must
  // not have added a prompt.
  pdf->PDFSetUnit(5);
  EXPECT_EQ(pdf->PDFGetUnit(), QStringLiteral("cm"));
  ASSERT_EQ(t.ui->prompts.size(), 1);
  EXPECT_EQ(t.ui->prompts[0].text, QStringLiteral("Incorrect Unit of Measure : 5.\r\nUsing centimeter "));
  EXPECT_EQ(t.ui->prompts[0].title, QStringLiteral("Error in measurement unit - Druv PDF Creater 9.7"));
}

TEST_F(PdfDocumentLifecycle, OrientationRoundsThePageToWholePoints)
{
  // The A4 size of 595.28 by 841.89 becomes 595 by 842 upright; with 0 the two sides change
  // places.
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

TEST_F(PdfDocumentLifecycle, PageFormatsByCodeOrSize)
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
  // A list needs both width and height. With one value the whole format is refused, and the 300 is
  // not kept.
  pdf->PDFFormatPage(QList<double>{300});
  EXPECT_DOUBLE_EQ(pdf->PDFGetPageWidth(), 595.28);
  ASSERT_EQ(t.ui->prompts.size(), 2);
  EXPECT_EQ(t.ui->prompts[0].text, QStringLiteral("Format page set incorrectly : 7.\r\nFormat page set to A4."));
  EXPECT_EQ(t.ui->prompts[1].text, QStringLiteral("Format page set incorrectly : 300.\r\nFormat page set to A4"));
  EXPECT_EQ(t.ui->prompts[1].title, QStringLiteral("Format Page - Druv PDF Creater 9.7"));
}

TEST_F(PdfDocumentLifecycle, EndPageMovesToACopiedSlot)
{
  pdf->PDFFormatPage(3);
  // Each PDFEndPage moves on to a slot that starts with the sizes of the one before, so the third
  // slot still has the height 792 after its width is changed to 500.
  pdf->PDFEndPage();
  pdf->PDFEndPage();
  pdf->PDFPageWidth(500);
  EXPECT_EQ(pdf->PDFGetPageWidth(), 500);
  EXPECT_EQ(pdf->PDFGetPageHeight(), 792);
  start();
  pdf->PDFSetFont(0, 10, 0);
  pdf->PDFTextOut(QStringLiteral("Drawn on slot three"), 1, 1);  // flipped with slot 3's height
  const ParsedPdf parsed = finish();
  // The left margin and x are 1 cm each, together 56.69 points. The y is measured from the top:
  // 792 - 28.35 gives 763.65.
  EXPECT_TRUE(page_lines(parsed, 1).contains("56.69 763.65 Td"));
  // The box still shows the first slot's width of 612, not the 500 set later.
  EXPECT_TRUE(parsed.bytes.contains("/MediaBox [ 0 0 612 792]"));
}

TEST_F(PdfDocumentLifecycle, ExistingFileIsReplaced)
{
  QFile old(path);
  ASSERT_TRUE(old.open(QIODevice::WriteOnly));
  // Contents that are no PDF would make the parsing in the test fail if any of them stayed at the
  // front of the file.
  old.write("old contents that are not a PDF");
  old.close();
  start();
  finish();
  EXPECT_TRUE(t.ui->prompts.isEmpty());
}

TEST_F(PdfDocumentLifecycle, EmptyPathCreatesNoFileAndReportsNothing)
{
  // Confirming and viewing are both switched on to show that without a path even these do nothing.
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

TEST_F(PdfDocumentLifecycle, UnwritableFileIsReportedInsteadOfConfirmed)
{
  // The folders do not exist and are not created by the writer, so opening the file fails.
  const QString missing = dir.filePath(QStringLiteral("no/such/folder/doc.pdf"));
  pdf->PDFFileName(missing);
  pdf->PDFConfirm(true);
  pdf->PDFView(true);
  pdf->PDFBeginDoc();
  pdf->PDFEndDoc();
  // written() tells a caller that the file failed; the error takes the place of the confirmation,
  // and there is nothing to view.
  EXPECT_FALSE(pdf->written());
  ASSERT_EQ(t.ui->prompts.size(), 1);
  EXPECT_TRUE(t.ui->prompts[0].text.startsWith(QStringLiteral("Unable to write file ")));
  EXPECT_TRUE(t.desktop->calls.isEmpty());
}

TEST_F(PdfDocumentLifecycle, ConfirmationAndViewingAfterTheEnd)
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

TEST_F(PdfDocumentLifecycle, ReaderPathIsUsedWhenItNamesAProgram)
{
  const QString reader = dir.filePath(QStringLiteral("reader"));
  QFile program(reader);
  // An empty file that is not made executable is enough, so the path is checked for being there
  // and not for being runnable.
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

TEST_F(PdfDocumentLifecycle, ReaderMayBeNamedByAProgramOnThePath)
{
  // A bare name is looked up in the search path and handed on as a full path. The test relies on a
  // system that has sh.
  t.ctx.PDF_READER_PATH = QStringLiteral("sh");
  pdf->PDFView(true);
  start();
  finish();
  ASSERT_EQ(t.desktop->calls.size(), 1);
  EXPECT_TRUE(t.desktop->calls[0].extra.endsWith(QStringLiteral("/sh")));
  EXPECT_TRUE(t.ui->prompts.isEmpty());
}

TEST_F(PdfDocumentLifecycle, WrongReaderPathIsReportedOnceAndTheDesktopViewerTakesOver)
{
  t.ctx.PDF_READER_PATH = dir.filePath(QStringLiteral("missing-reader"));
  // The reader path is checked at the end of the document even though viewing is off.
  pdf->PDFView(false);
  start();
  finish();
  ASSERT_EQ(t.ui->prompts.size(), 1);
  EXPECT_TRUE(t.ui->prompts[0].text.startsWith(QStringLiteral("Wrong Adobe Reader Path Defined in file ")));
  EXPECT_TRUE(t.ui->prompts[0].text.endsWith(QStringLiteral("ADOBEPATH.TXT.")));
  EXPECT_TRUE(t.desktop->calls.isEmpty());  // viewing was not asked for
  // Clearing the path in the shared context is what keeps the message from coming again with the
  // next document.
  EXPECT_TRUE(t.ctx.PDF_READER_PATH.isEmpty());
}

TEST_F(PdfDocumentLifecycle, FinishedFileCanBePrintedOnANamedPrinter)
{
  // Before the document is finished there is no file to print, and the call answers false.
  EXPECT_FALSE(pdf->PDFPrint(QStringLiteral("Office")));
  start();
  finish();
  EXPECT_TRUE(pdf->PDFPrint(QStringLiteral("Office")));
  ASSERT_EQ(t.desktop->calls.size(), 1);
  EXPECT_EQ(t.desktop->calls[0].action, QStringLiteral("print"));
  EXPECT_EQ(t.desktop->calls[0].extra, QStringLiteral("Office"));
}

// Every refusal of a call out of order, as the user sees it.
static QStringList order_refusals(const ScriptedUserInterface& ui)
{
  QStringList texts;
  // Selects by title and style, so that other prompts, such as a confirmation, do not disturb the
  // comparison of refusals.
  for (const Prompt& p : ui.prompts)
    if (p.title == QStringLiteral("Calling order - Druv PDF Creater 9.7") && p.style == msgbox::Critical)
      texts << p.text;
  return texts;
}

// Builds the full expected message from the name of the call and the reason, such as "PDFEndDoc
// before PDFBeginDoc".
static QString refusal(const char* call)
{
  return QStringLiteral("Call out of order : %1.\r\nThe call is ignored.").arg(QLatin1String(call));
}

TEST_F(PdfDocumentLifecycle, CallsBeforeTheDocumentBeginsAreRefused)
{
  pdf->PDFFileName(path);
  pdf->PDFTextOut(QStringLiteral("early"), 1, 1);
  pdf->PDFDrawLine(1, 1, 2, 2);
  pdf->PDFNewPage();
  pdf->PDFEndDoc();
  // Compares the list as a whole, which checks the order too and that each call is refused just
  // once.
  EXPECT_EQ(order_refusals(*t.ui), (QStringList{refusal("PDFTextOut before PDFBeginDoc"), refusal("PDFDrawLine before PDFBeginDoc"),
                                                refusal("PDFNewPage before PDFBeginDoc"), refusal("PDFEndDoc before PDFBeginDoc")}));
  EXPECT_FALSE(QFileInfo::exists(path));
  // The refused calls must not spoil the object: the document can still be begun and finished
  // normally.
  pdf->PDFBeginDoc();
  const ParsedPdf parsed = finish();
  EXPECT_FALSE(parsed.bytes.contains("early"));
  // The early PDFNewPage left no trace in the page count.
  EXPECT_EQ(pdf->PDFNbPage(), 1);
}

TEST_F(PdfDocumentLifecycle, CallsThatWouldDamageTheOpenDocumentAreRefused)
{
  const QString other = dir.filePath(QStringLiteral("other.pdf"));
  start();
  pdf->PDFTextOut(QStringLiteral("kept"), 1, 1);
  // A second beginning would put another header into the open file, hence the count of "%PDF-1.3"
  // below.
  pdf->PDFBeginDoc();
  pdf->PDFFileName(other);
  // Had this call been obeyed, the font list would have shrunk from 14 to 1.
  pdf->PDFLoadAfm(fonts_subset({QStringLiteral("Courier")}));
  const ParsedPdf parsed = finish();  // one header, one document, still valid
  EXPECT_EQ(parsed.bytes.count("%PDF-1.3"), 1);
  EXPECT_EQ(order_refusals(*t.ui), (QStringList{refusal("PDFBeginDoc after PDFBeginDoc"), refusal("PDFFileName after PDFBeginDoc"),
                                                refusal("PDFLoadAfm after PDFBeginDoc")}));
  EXPECT_FALSE(QFileInfo::exists(other));
  EXPECT_EQ(pdf->font_list().size(), 14);
}

TEST_F(PdfDocumentLifecycle, AnEndedDocumentIsNotWrittenAgain)
{
  start();
  // Keeps the bytes of the finished file as the measure for the comparison after the late calls.
  const ParsedPdf before = finish();
  pdf->PDFTextOut(QStringLiteral("late"), 1, 1);
  pdf->PDFNewPage();
  pdf->PDFFileName(path);
  pdf->PDFBeginDoc();
  // PDFBeginDoc was refused just before, so this end has no open document and must not write the
  // file a second time.
  pdf->PDFEndDoc();
  EXPECT_EQ(order_refusals(*t.ui), (QStringList{refusal("PDFTextOut after PDFEndDoc"), refusal("PDFNewPage after PDFEndDoc"),
                                                refusal("PDFFileName after PDFEndDoc"), refusal("PDFBeginDoc after PDFEndDoc"),
                                                refusal("PDFEndDoc after PDFEndDoc")}));
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), before.bytes);
  EXPECT_TRUE(external_check_errors(path).isEmpty());
}

TEST_F(PdfDocumentLifecycle, ReplacedArgumentsAreGivenBackToTheCallersVariables)
{
  // Starting at -1 makes it visible that the call wrote both variables, since neither margin has
  // that value.
  int right = -1, bottom = -1;
  pdf->PDFSetMargins(2, 3, right, bottom);
  EXPECT_EQ(right, 2);
  EXPECT_EQ(bottom, 3);
  start();
  // Without a left margin the expected x values need no extra term for it.
  pdf->PDFSetLeftMargin(0);
  pdf->PDFSetFont(1, 10, 0);
  pdf->PDFTextOut(QStringLiteral("First"), 2, 3);  // Courier: 30 points; then one size lower
  // Zero asks for the current position, and the position used is written back: x after the 30
  // points of "First", y lower by the font size of 10 points.
  double x = 0, y = 0;
  pdf->PDFTextOut(QStringLiteral("Second"), x, y);
  EXPECT_NEAR(x, 2 + 30 / (72 / 2.54), 1e-9);
  EXPECT_NEAR(y, 3 + 10 / (72 / 2.54), 1e-9);
  // Here x is left to the writer and y is given, so just lx changes. The empty target is filled
  // from the text, which is itself the address.
  double lx = 0, ly = 5;
  QString target;
  pdf->PDFLink(lx, ly, QStringLiteral("http://own.example"), target);
  EXPECT_NEAR(lx, x + 36 / (72 / 2.54), 1e-9);  // after "Second"
  EXPECT_EQ(ly, 5);
  EXPECT_EQ(target, QStringLiteral("http://own.example"));
  double ry = 0;
  // A second size of 0 takes over the first one, 4, which makes the shape a circle.
  pdf->PDFDrawEllipse(2, 2, 4, ry);
  EXPECT_EQ(ry, 4);
  double by = -1;
  pdf->PDFSetBookmark(QStringLiteral("Here"), 0, by);
  // The top at 2 plus half the height of 4 gives 4.
  EXPECT_DOUBLE_EQ(by, 4);  // the ellipse left the current y at its middle
  finish();
}

TEST_F(PdfDocumentLifecycle, PageSizesMarginsAndColoursOutOfRangeAreRefused)
{
  // Together with the accepted sizes at the end of the test, these values fix the range for a page
  // side: 3 to 14400 points, both included.
  const double bad[] = {std::nan(""), INFINITY, 0, 2, 14401, -5, 1e300};
  for (double v : bad) {
    SCOPED_TRACE(v);
    // Each value is compared with its own prompts, so those of the previous pass have to go.
    t.ui->prompts.clear();
    pdf->PDFPageWidth(v);
    pdf->PDFPageHeight(v);
    // One bad side refuses the pair: the height of 400 is not kept, and both sides go back to A4.
    pdf->PDFFormatPage(QList<double>{v, 400});
    pdf->PDFSetLeftMargin(v * 1e5);  // 0, 2, -5 and the like are margins, blown up they are not
    pdf->PDFSetCellMargin(v * 1e5);
    EXPECT_DOUBLE_EQ(pdf->PDFGetPageWidth(), 595.28);
    EXPECT_DOUBLE_EQ(pdf->PDFGetPageHeight(), 841.89);
    const QString value = QString::number(v);
    QStringList expected = {
      QStringLiteral("Page width set incorrectly : %1.\r\nPage width set to A4.").arg(value),
      QStringLiteral("Page height set incorrectly : %1.\r\nPage height set to A4.").arg(value),
      QStringLiteral("Format page set incorrectly : %1, 400.\r\nFormat page set to A4").arg(value),
    };
    // Zero stays 0 when multiplied and is a valid margin, so no message is due. The next pass,
    // with 200000, must then bring the margin from 0 to 1, which proves that a refusal sets the
    // default instead of keeping the old value.
    if (v != 0) {
      expected << QStringLiteral("Left margin set incorrectly : %1.\r\nLeft margin set to 1.").arg(QString::number(v * 1e5))
               << QStringLiteral("Cell margin set incorrectly : %1.\r\nCell margin set to 3.").arg(QString::number(v * 1e5));
      EXPECT_EQ(pdf->PDFGetLeftMargin(), 1);
      EXPECT_EQ(pdf->PDFGetCellMargin(), 3);
    }
    // The messages must come in the order of the calls and without extras.
    EXPECT_EQ(t.ui->texts(), expected);
  }
  pdf->PDFSetTextColor(PdfColor(std::nan("")));
  // A colour that is not a number turns into black, and the message shows the value as "nan".
  EXPECT_EQ(pdf->PDFGetTextColor(), QStringLiteral("0.000 0.000 0.000 rg"));
  EXPECT_EQ(t.ui->prompts.last().text, QStringLiteral("Invalid HTMl color setnan.\r\nSet color to  black."));
  pdf->PDFPageWidth(14400);
  pdf->PDFPageHeight(3);
  start();
  // Both limits are accepted as they are and reach the page box unchanged.
  EXPECT_TRUE(finish().bytes.contains("/MediaBox [ 0 0 14400 3]"));
}
