#include "pdf/afm_metrics.h"
#include "pdf_fixture.h"

#include <QTextStream>

namespace {

void write_text(const QString& path, const QString& text)
{
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(text.toLatin1());
}

} // namespace

TEST_F(PdfTest, StringWidthsComeFromTheMetricFiles)
{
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
    {"Helvetica", "\u20ac", 1000, 0},       // code 128 has no metric line: counts nothing
    {"NoSuchFont", "abc", 10, 0},
  };
  for (const Case& c : cases)
    EXPECT_DOUBLE_EQ(pdf->PDFGetStringWidth(QString::fromUtf8(c.text), QLatin1String(c.font), c.size), c.expected)
        << c.font << " " << c.text;
}

TEST_F(PdfTest, StringWidthOfAnEmptyFontNameUsesTheCurrentFont)
{
  pdf->PDFSetFont(1, 10, 0);
  EXPECT_DOUBLE_EQ(pdf->PDFGetStringWidth(QStringLiteral("abcd"), {}, 10), 24.0);
}

TEST(AfmMetrics, ReadingStopsAtTheFirstUnencodedGlyph)
{
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("Test.afm"));
  write_text(file, QStringLiteral("StartFontMetrics 4.1\nStartCharMetrics 4\nC 65 ; WX 600 ; N A ;\n"
                                  "C 66 ; WX 700 ; N B ;\nC -1 ; WX 900 ; N Adieresis ;\nC 67 ; WX 800 ; N C ;\n"
                                  "EndCharMetrics\n"));
  const pdf::WidthTable table = pdf::read_afm_widths(file);
  EXPECT_EQ(table['A'], 600);
  EXPECT_EQ(table['B'], 700);
  EXPECT_EQ(table['C'], 0);
}

TEST(AfmMetrics, AFileWithoutAnEndOfMetricsMeasuresNothing)
{
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("Cut.afm"));
  write_text(file, QStringLiteral("StartCharMetrics 2\nC 65 ; WX 600 ; N A ;\nC 66 ; WX 700 ; N B ;\n"));
  const pdf::WidthTable table = pdf::read_afm_widths(file);
  EXPECT_EQ(table['A'], 0);
  EXPECT_EQ(table['B'], 0);
}

TEST(AfmMetrics, FontListTakesOnlyUsableMetricFiles)
{
  QTemporaryDir dir;
  for (const char* name : {"Courier.afm", "Helvetica.AFM", "Times Roman.afm", "notes.afm.txt", "readme.txt"})
    write_text(dir.filePath(QLatin1String(name)), QStringLiteral("x"));
  EXPECT_EQ(pdf::list_afm_fonts(dir.path()), (QStringList{QStringLiteral("Courier"), QStringLiteral("Helvetica")}));
}

TEST_F(PdfTest, FontListFollowsTheFolderAndStaysWhenAFolderHasNoMetrics)
{
  const QString folder = fonts_subset({QStringLiteral("Courier"), QStringLiteral("Courier-Bold"), QStringLiteral("Helvetica")});
  pdf->PDFLoadAfm(folder);
  EXPECT_EQ(pdf->font_list(),
            (QStringList{QStringLiteral("Courier-Bold"), QStringLiteral("Courier"), QStringLiteral("Helvetica")}));
  QTemporaryDir empty;
  pdf->PDFLoadAfm(empty.path());
  EXPECT_EQ(pdf->font_list().size(), 3);
  EXPECT_DOUBLE_EQ(pdf->PDFGetStringWidth(QStringLiteral("a"), QStringLiteral("Helvetica"), 1000), 556);
}

TEST_F(PdfTest, FontCodesAndStylesNameTheStandardFaces)
{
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

TEST_F(PdfTest, UnknownFontCodeFallsBackToTimesWithAMessage)
{
  pdf->PDFSetFont(1, 10, 2);
  pdf->PDFSetFont(9, 14, 2);
  EXPECT_EQ(pdf->current_font(), QStringLiteral("Times-Roman"));
  ASSERT_EQ(t.ui->prompts.size(), 1);
  EXPECT_EQ(t.ui->prompts[0].text, QStringLiteral("Font name set incorrectly : 9.\r\nFont set to Times New Roman."));
  EXPECT_EQ(t.ui->prompts[0].title, QStringLiteral("Font name - Druv PDF Creater 9.7"));
  EXPECT_EQ(t.ui->prompts[0].style, msgbox::Critical);
  EXPECT_DOUBLE_EQ(pdf->PDFTextHeight(), 14 * 72 / 2.54);
}

TEST_F(PdfTest, EveryMetricFileIsDeclaredAndEachFaceUsesItsOwnResource)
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
    ASSERT_GT(at, 0) << f.name;
    EXPECT_EQ(lines[at - 1], font_line) << f.name;
    const int object = parsed.find_object("/BaseFont /" + QByteArray(f.name) + "\r\n");
    EXPECT_GT(object, 0) << f.name;
  }
  const QString text = extracted_text(path);
  for (const Face& f : faces) {
    if (f.code <= 2) {
      EXPECT_TRUE(text.contains(QStringLiteral("Sample %1").arg(QLatin1String(f.name)))) << f.name;
    }
  }
}

TEST_F(PdfTest, AFaceWithoutMetricFileIsDeclaredThroughAStandIn)
{
  pdf->PDFLoadAfm(fonts_subset({QStringLiteral("Courier"), QStringLiteral("Symbol")}));
  start();
  pdf->PDFSetFont(3, 10, 1);  // Symbol-Oblique: no such face
  pdf->PDFTextOut(QStringLiteral("abc"), 1, 2);
  pdf->PDFSetFont(0, 10, 0);  // Helvetica: not in this folder
  pdf->PDFTextOut(QStringLiteral("Plain"), 1, 3);
  const ParsedPdf parsed = finish();
  const QList<QByteArray> lines = page_lines(parsed, 1);
  EXPECT_TRUE(lines.contains("/F2 10.00 Tf")) << joined(lines);  // Symbol
  EXPECT_TRUE(lines.contains("/F3 10.00 Tf")) << joined(lines);  // Helvetica, declared on demand
  EXPECT_FALSE(parsed.bytes.contains("/F0"));
  EXPECT_GT(parsed.find_object("/Name /F3\r\n/BaseFont /Helvetica\r\n"), 0);
}

TEST_F(PdfTest, TextBeforeAnyFontUsesTheFirstDeclaredFont)
{
  start();
  pdf->PDFTextOut(QStringLiteral("No font chosen"), 1, 2);
  const ParsedPdf parsed = finish();
  EXPECT_TRUE(page_lines(parsed, 1).contains("/F1 10.00 Tf"));
}

TEST_F(PdfTest, EmptyFontsFolderStillDeclaresTheFontTextUses)
{
  QTemporaryDir empty;
  pdf = std::make_unique<DruvPDF>(t.ctx, empty.path());
  start();
  pdf->PDFTextOut(QStringLiteral("Text"), 1, 2);
  const ParsedPdf parsed = finish();
  EXPECT_TRUE(page_lines(parsed, 1).contains("/F1 10.00 Tf"));
  EXPECT_GT(parsed.find_object("/BaseFont /Helvetica"), 0);
}
