/*
 * Checks how AFM metric files are read, how strings are measured with them, and which font
 * resources the writer puts on the page. The plain tests write small metric files into a temporary
 * folder and read them directly. The fixture tests drive the writer, mostly drawing between
 * start() and finish(), then compare the parsed file, the extracted text and the prompts raised.
 * The writer keeps a current font, so PDFSetFont has to come before the text it is meant for.
 */
#include "pdf/afm_metrics.h"
#include "pdf_fixture.h"

#include <QTextStream>

class PdfFontMetrics : public PdfWriterFixture {};

namespace {

// WriteOnly truncates, so a second call on the same path replaces the old text. The QFile closes
// when it goes out of scope, so the text is on disk when the caller goes on. A failed open ends
// only this helper, not the test that called it.
void write_text(const QString& path, const QString& text)
{
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(text.toLatin1());
}

} // namespace

TEST_F(PdfFontMetrics, StringWidthsComeFromTheMetricFiles)
{
  // The expected width is the sum of the glyph widths, in thousandths of the font size, times the
  // size. O'Brien in Helvetica is 778 + 191 + 667 + 333 + 222 + 556 + 556 = 3303, so 33.03 at size
  // 10. With the 222 of quoteright in place of the 191 of quotesingle it would be 33.34.
  struct Case {
    const char* font;
    const char* text;
    int size;
    double expected;
  } cases[] = {
    {"Courier", "abc", 10, 18.0},           // 600 per glyph
    {"Courier-Bold", "X", 12, 7.2},
    {"Helvetica", "a", 1000, 556},
    {"Helvetica", "AB", 10, 13.34},
    {"Helvetica", " ", 1000, 278},
    {"Times-Roman", "A", 1000, 722},
    // The quote, accented letters and the euro are measured as WinAnsi draws them (quotesingle,
    // eacute, Euro, Zcaron), not by the standard-encoding codes of the metric file.
    {"Helvetica", "O'Brien", 10, 33.03},
    {"Helvetica", "caf\u00e9", 10, 18.90},
    {"Helvetica", "\u20ac1000", 10, 27.80},
    {"Helvetica", "\u017di\u017eek", 10, 23.89},
    {"Helvetica", "`", 1000, 333},        // grave, not quoteleft (222)
    {"Symbol", "abg", 1000, 1591},        // alpha, beta, gamma by the font's own codes
    {"NoSuchFont", "abc", 10, 16.12},     // drawn, and so measured, in Helvetica
  };
  for (const Case& c : cases)
    EXPECT_NEAR(pdf->PDFGetStringWidth(QString::fromUtf8(c.text), QLatin1String(c.font), c.size), c.expected, 1e-9)
        << c.font << " " << c.text;
  EXPECT_TRUE(t.ui->prompts.isEmpty());
}

// The font name is passed in and out: left empty, it takes the font set before and comes back
// holding its name. Four Courier glyphs of 600 at size 10 give 24.0.
TEST_F(PdfFontMetrics, StringWidthOfAnEmptyFontNameUsesAndGivesBackTheCurrentFont)
{
  pdf->PDFSetFont(1, 10, 0);
  QString font;
  EXPECT_DOUBLE_EQ(pdf->PDFGetStringWidth(QStringLiteral("abcd"), font, 10), 24.0);
  EXPECT_EQ(font, QStringLiteral("Courier"));
}

TEST(AfmMetrics, TextFontsAreMeasuredByGlyphNameThroughWinAnsi)
{
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("Test.afm"));
  // The codes in these lines are standard-encoding codes and differ from WinAnsi on purpose. Code
  // 39 is quoteright here but quotesingle in WinAnsi, so a reader that trusted the code would
  // store 222 for the apostrophe. The glyphs with code -1 have no standard code at all and can be
  // found by name only.
  write_text(file, QStringLiteral("StartFontMetrics 4.1\nEncodingScheme AdobeStandardEncoding\nStartCharMetrics 5\n"
                                  "C 39 ; WX 222 ; N quoteright ;\nC 65 ; WX 600 ; N A ;\nC 169 ; WX 191 ; N quotesingle ;\n"
                                  "C -1 ; WX 900 ; N Euro ;\nC -1 ; WX 700 ; N eacute ;\nEndCharMetrics\n"));
  const pdf::FontMetrics metrics = pdf::read_afm_metrics(file);
  EXPECT_TRUE(metrics.found);
  EXPECT_FALSE(metrics.symbolic);
  EXPECT_EQ(metrics.widths['A'], 600);
  EXPECT_EQ(metrics.widths['\''], 191);
  EXPECT_EQ(metrics.widths[0x80], 900);  // Euro
  EXPECT_EQ(metrics.widths[0xE9], 700);  // eacute
  EXPECT_EQ(metrics.widths[0x92], 222);  // quoteright
  // The file's own code 169 belongs to quotesingle, so a width of 191 here would show that the
  // code was used instead of the name.
  EXPECT_EQ(metrics.widths[169], 0);     // copyright: not in the file
}

TEST(AfmMetrics, AFileWithoutItsEndLineIsStillMeasured)
{
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("Cut.afm"));
  // The end line is missing; kerning pairs follow the widths and must not be read as glyphs.
  write_text(file, QStringLiteral("StartFontMetrics 4.1\nEncodingScheme AdobeStandardEncoding\nStartCharMetrics 2\n"
                                  "C 65 ; WX 667 ; N A ;\nC 97 ; WX 556 ; N a ;\nStartKernData\nKPX A a -20\n"
                                  "EndKernData\nEndFontMetrics\n"));
  const pdf::FontMetrics metrics = pdf::read_afm_metrics(file);
  EXPECT_TRUE(metrics.found);
  EXPECT_EQ(metrics.widths['A'], 667);
  EXPECT_EQ(metrics.widths['a'], 556);
  // A code whose glyph is not listed has width 0, while the file as a whole still counts as found.
  EXPECT_EQ(metrics.widths['B'], 0);
}

TEST(AfmMetrics, SymbolicFontsAreMeasuredByTheirOwnCodes)
{
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("Sym.afm"));
  // FontSpecific switches the reader from names to codes: alpha has code 97, so its 631 lands at
  // 'a', and apple lands at 240. Neither glyph name belongs to WinAnsi, so a lookup by name would
  // lose both.
  write_text(file, QStringLiteral("EncodingScheme FontSpecific\nStartCharMetrics 2\nC 97 ; WX 631 ; N alpha ;\n"
                                  "C 240 ; WX 790 ; N apple ;\nEndCharMetrics\n"));
  const pdf::FontMetrics metrics = pdf::read_afm_metrics(file);
  EXPECT_TRUE(metrics.symbolic);
  EXPECT_EQ(metrics.widths['a'], 631);
  EXPECT_EQ(metrics.widths[240], 790);
  // A missing file is told apart by the found flag, not by an exception or a prompt.
  EXPECT_FALSE(pdf::read_afm_metrics(dir.filePath(QStringLiteral("None.afm"))).found);
}

TEST(AfmMetrics, FontListTakesOnlyUsableMetricFiles)
{
  QTemporaryDir dir;
  // The files hold just an x, so the list cannot depend on their content. The extension counts in
  // either case, a name with a space is left out, and .afm has to be the last extension.
  for (const char* name : {"Courier.afm", "Helvetica.AFM", "Times Roman.afm", "notes.afm.txt", "readme.txt"})
    write_text(dir.filePath(QLatin1String(name)), QStringLiteral("x"));
  EXPECT_EQ(pdf::list_afm_fonts(dir.path()), (QStringList{QStringLiteral("Courier"), QStringLiteral("Helvetica")}));
}

TEST_F(PdfFontMetrics, FontListFollowsTheFolderAndStaysWhenAFolderHasNoMetrics)
{
  const QString folder = fonts_subset({QStringLiteral("Courier"), QStringLiteral("Courier-Bold"), QStringLiteral("Helvetica")});
  pdf->PDFLoadAfm(folder);
  // Courier-Bold comes before Courier, as it does when whole file names are sorted: '-' is lower
  // than '.'. A sort of the bare names would give the opposite order.
  EXPECT_EQ(pdf->font_list(),
            (QStringList{QStringLiteral("Courier-Bold"), QStringLiteral("Courier"), QStringLiteral("Helvetica")}));
  QTemporaryDir empty;
  // A folder without metrics must not empty the list: the three fonts stay, and Helvetica can
  // still be measured with the widths loaded before.
  pdf->PDFLoadAfm(empty.path());
  EXPECT_EQ(pdf->font_list().size(), 3);
  EXPECT_DOUBLE_EQ(pdf->PDFGetStringWidth(QStringLiteral("a"), QStringLiteral("Helvetica"), 1000), 556);
}

TEST_F(PdfFontMetrics, FontCodesAndStylesNameTheStandardFaces)
{
  // Style 1 is oblique, 2 is bold, and 12 and 21 both mean bold oblique. The styles are not bit
  // flags: 3 is not read as 1 + 2 but gives the plain face.
  struct Case {
    int code;
    int style;
    const char* expected;
  } cases[] = {
    {0, 0, "Helvetica"}, {0, 1, "Helvetica-Oblique"}, {0, 2, "Helvetica-Bold"}, {0, 12, "Helvetica-BoldOblique"},
    {1, 2, "Courier-Bold"}, {1, 21, "Courier-BoldOblique"}, {2, 0, "Times-Roman"}, {2, 1, "Times-Italic"},
    {2, 2, "Times-Bold"}, {2, 12, "Times-BoldItalic"}, {3, 0, "Symbol"}, {4, 0, "ZapfDingbats"},
    {5, 0, "IDAutomationSC128XXS"}, {5, 2, "IDAutomationSC128XXS-Bold"}, {1, 3, "Courier"},
  };
  for (const Case& c : cases) {
    pdf->PDFSetFont(c.code, 10, c.style);
    EXPECT_EQ(pdf->current_font(), QLatin1String(c.expected)) << c.code << "/" << c.style;
  }
  EXPECT_TRUE(t.ui->prompts.isEmpty());
}

TEST_F(PdfFontMetrics, UnknownFontCodeFallsBackToTimesWithAMessage)
{
  // Courier-Bold is set first, so the test can tell a real change to Times from a font that was
  // merely kept.
  pdf->PDFSetFont(1, 10, 2);
  pdf->PDFSetFont(9, 14, 2);
  // The fallback drops the style too: style 2 was asked for, yet the plain face is set and not
  // Times-Bold.
  EXPECT_EQ(pdf->current_font(), QStringLiteral("Times-Roman"));
  ASSERT_EQ(t.ui->prompts.size(), 1);
  EXPECT_EQ(t.ui->prompts[0].text, QStringLiteral("Font name set incorrectly : 9.\r\nFont set to Times New Roman."));
  EXPECT_EQ(t.ui->prompts[0].title, QStringLiteral("Font name - Druv PDF Creater 9.7"));
  EXPECT_EQ(t.ui->prompts[0].style, msgbox::Critical);
  // The size of the rejected call still takes effect; only its font code is replaced.
  EXPECT_DOUBLE_EQ(pdf->PDFTextHeight(), 14 * 72 / 2.54);
}

TEST_F(PdfFontMetrics, EveryMetricFileIsDeclaredAndEachFaceUsesItsOwnResource)
{
  start();
  struct Face {
    int code;
    int style;
    const char* name;
  } faces[] = {
    {0, 0, "Helvetica"}, {0, 1, "Helvetica-Oblique"}, {0, 2, "Helvetica-Bold"}, {0, 12, "Helvetica-BoldOblique"},
    {1, 0, "Courier"}, {1, 1, "Courier-Oblique"}, {1, 2, "Courier-Bold"}, {1, 12, "Courier-BoldOblique"},
    {2, 0, "Times-Roman"}, {2, 1, "Times-Italic"}, {2, 2, "Times-Bold"}, {2, 12, "Times-BoldItalic"},
    {3, 0, "Symbol"}, {4, 0, "ZapfDingbats"},
  };
  // The increment happens before each use, so the fourteen samples stand at 2 to 15 and none
  // shares a line with another.
  double y = 1;
  for (const Face& f : faces) {
    pdf->PDFSetFont(f.code, 12, f.style);
    pdf->PDFTextOut(QStringLiteral("Sample %1").arg(QLatin1String(f.name)), 1, y += 1);
  }
  const ParsedPdf parsed = finish();
  const QList<QByteArray> lines = page_lines(parsed, 1);
  for (const Face& f : faces) {
    const QByteArray font_line = resource_of(QLatin1String(f.name)) + " 12.00 Tf";
    const QByteArray text_line = "(Sample " + QByteArray(f.name) + ") Tj";
    const qsizetype at = lines.indexOf(text_line);
    // The index must be above 0, not just found, because the next check reads the line before it.
    ASSERT_GT(at, 0) << f.name;
    EXPECT_EQ(lines[at - 1], font_line) << f.name;
    // The line end closes the needle. Without it /Helvetica would also match /Helvetica-Bold and
    // the check would pass on the wrong object.
    const int object = parsed.find_object("/BaseFont /" + QByteArray(f.name) + "\r\n");
    EXPECT_GT(object, 0) << f.name;
  }
  const QString text = extracted_text(path);
  for (const Face& f : faces) {
    // Symbol and ZapfDingbats are left out because their letters are extracted as Greek and
    // ornaments, not as the Latin text that was passed in.
    if (f.code <= 2) {
      EXPECT_TRUE(text.contains(QStringLiteral("Sample %1").arg(QLatin1String(f.name)))) << f.name;
    }
  }
}

TEST_F(PdfFontMetrics, AFaceWithoutMetricFileIsDrawnAndMeasuredInAStandIn)
{
  pdf->PDFLoadAfm(fonts_subset({QStringLiteral("Courier"), QStringLiteral("Symbol")}));
  start();
  // The small left margin keeps the second text from being moved to a new line start; it has to
  // follow straight after abc.
  pdf->PDFSetLeftMargin(0.01);
  pdf->PDFSetFont(3, 10, 1);  // Symbol-Oblique: no such face
  pdf->PDFTextOut(QStringLiteral("abc"), 1, 2);
  pdf->PDFTextOut(QStringLiteral("next"));  // after alpha, beta and chi of Symbol: 17.29 points
  pdf->PDFSetFont(0, 10, 0);  // Helvetica: not in this folder
  pdf->PDFTextOut(QStringLiteral("Plain"), 1, 3);
  const ParsedPdf parsed = finish();
  const QList<QByteArray> lines = page_lines(parsed, 1);
  EXPECT_TRUE(lines.contains("/F2 10.00 Tf")) << joined(lines);  // Symbol
  EXPECT_TRUE(lines.contains("/F3 10.00 Tf")) << joined(lines);  // Helvetica, declared on demand
  // The x is 1 cm, or 28.35 points, plus the 17.29 points of abc in Symbol. A width of 0 or one
  // taken from another font would move the second text.
  EXPECT_TRUE(has_run(lines, {"BT", "45.64 775.20 Td"})) << joined(lines);
  // Resources are counted from /F1, so /F0 would name a font that no resource declares.
  EXPECT_FALSE(parsed.bytes.contains("/F0"));
  EXPECT_GT(parsed.find_object("/Name /F3\r\n/BaseFont /Helvetica\r\n"), 0);
  // Helvetica cannot be measured here, and the user is told.
  ASSERT_EQ(t.ui->prompts.size(), 1);
  EXPECT_TRUE(t.ui->prompts[0].text.contains(QStringLiteral("Helvetica.afm."))) << t.ui->prompts[0].text.toStdString();
}

TEST_F(PdfFontMetrics, SymbolAndDingbatsKeepTheirOwnEncoding)
{
  start();
  pdf->PDFSetFont(3, 12, 0);
  pdf->PDFTextOut(QStringLiteral("abg"), 2, 2);
  pdf->PDFSetFont(4, 12, 0);
  pdf->PDFTextOut(QStringLiteral("4"), 2, 3);  // a check mark
  const ParsedPdf parsed = finish();
  // The object has to end right after its /BaseFont line, which leaves no room for an /Encoding
  // entry. WinAnsi would replace the font's built-in codes, and a, b and g would no longer draw
  // Greek letters.
  for (const char* name : {"Symbol", "ZapfDingbats"})
    EXPECT_TRUE(parsed.object(parsed.find_object("/BaseFont /" + QByteArray(name) + "\r\n")).endsWith(
        "/BaseFont /" + QByteArray(name) + "\r\n>>\r\nendobj\r\n"))
        << name;
  EXPECT_TRUE(parsed.object(parsed.find_object("/BaseFont /Helvetica\r\n")).contains("/Encoding /WinAnsiEncoding"));
  const QString text = extracted_text(path);
  EXPECT_TRUE(text.contains(QStringLiteral("\u03b1\u03b2\u03b3"))) << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("\u2714"))) << text.toStdString();
}

TEST_F(PdfFontMetrics, AccentsQuotesAndTheEuroAreDrawnAsMeasured)
{
  start();
  pdf->PDFSetFont(0, 12, 0);
  pdf->PDFTextOut(QStringLiteral("O'Brien caf\u00e9 \u20ac1000 \u017di\u017eek `x`"), 2, 2);
  // The file has to be finished before it is read back, since pdftotext works on the file on disk.
  finish();
  EXPECT_TRUE(extracted_text(path).contains(QStringLiteral("O'Brien caf\u00e9 \u20ac1000 \u017di\u017eek `x`")));
}

TEST_F(PdfFontMetrics, TextBeforeAnyFontUsesTheFirstDeclaredFont)
{
  start();
  pdf->PDFTextOut(QStringLiteral("No font chosen"), 1, 2);
  const ParsedPdf parsed = finish();
  // Without any PDFSetFont call, both the font and the size 10 come from the writer's defaults.
  EXPECT_TRUE(page_lines(parsed, 1).contains("/F1 10.00 Tf"));
}

TEST_F(PdfFontMetrics, EmptyFontsFolderStillDeclaresTheFontTextUsesAndSaysSoOnce)
{
  QTemporaryDir empty;
  // The fixture's writer is replaced before start(), so the document is written by one that has
  // seen only the empty folder.
  pdf = std::make_unique<DruvPDF>(t.ctx, empty.path());
  start();
  pdf->PDFTextOut(QStringLiteral("Text"), 1, 2);
  pdf->PDFSetFont(1, 10, 0);
  pdf->PDFTextOut(QStringLiteral("More"), 1, 3);
  const ParsedPdf parsed = finish();
  EXPECT_TRUE(page_lines(parsed, 1).contains("/F1 10.00 Tf"));
  EXPECT_GT(parsed.find_object("/BaseFont /Helvetica"), 0);
  // Two texts are drawn and two fonts asked for, but the missing metrics are reported once, for
  // Helvetica.
  ASSERT_EQ(t.ui->prompts.size(), 1);
  EXPECT_EQ(t.ui->prompts[0].text, QStringLiteral("Font metrics not found : %1.\r\nText widths are taken as 0.")
                                       .arg(QDir(empty.path()).filePath(QStringLiteral("Helvetica.afm"))));
  EXPECT_EQ(t.ui->prompts[0].title, QStringLiteral("Font name - Druv PDF Creater 9.7"));
  EXPECT_EQ(t.ui->prompts[0].style, msgbox::Critical);
}

TEST(AfmMetrics, AFileKeptForLaterDocumentsIsReadAgainOnceChangedOrGone)
{
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("Kept.afm"));
  auto with_width = [&](const char* width) {
    write_text(file, QStringLiteral("EncodingScheme AdobeStandardEncoding\nStartCharMetrics 1\nC 65 ; WX %1 ; N A ;\n"
                                    "EndCharMetrics\n").arg(QLatin1String(width)));
  };
  with_width("600");
  EXPECT_EQ(pdf::afm_metrics(file).widths['A'], 600);
  // The second call finds the file unchanged and must give the same width as the first.
  EXPECT_EQ(pdf::afm_metrics(file).widths['A'], 600);
  // The new width has one digit more, so the file's size changes as well. Two writes this close
  // together may carry the same time stamp.
  with_width("1000");
  EXPECT_EQ(pdf::afm_metrics(file).widths['A'], 1000);
  ASSERT_TRUE(QFile::remove(file));
  EXPECT_FALSE(pdf::afm_metrics(file).found);
}
