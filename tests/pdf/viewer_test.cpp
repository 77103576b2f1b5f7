/*
 * Writes small PDF files with various settings, reads them back and checks the raw bytes of the
 * watermark, opening view and bookmarks. Settings are made on the writer before the document
 * starts; finish() then gives a ParsedPdf, from which page lines, the catalog or single objects
 * are taken. The table-driven tests build a new writer and file for each row. Expected texts
 * include line ends and key order, so a change in the output's layout fails here even where a
 * viewer would show no difference.
 */
#include "pdf_fixture.h"

#include <cmath>

class PdfViewerSettings : public PdfWriterFixture {};

namespace {

// The bytes run on to endobj, so a test can also check which entry comes last.
QByteArray catalog_of(const ParsedPdf& parsed)
{
  return parsed.object(parsed.root);
}

} // namespace

TEST_F(PdfViewerSettings, WatermarkIsTheFirstDrawingOfEveryPage)
{
  pdf->PDFWatermark(QStringLiteral("ABCDEFGH"));
  start();
  pdf->PDFSetFont(1, 10, 0);
  pdf->PDFTextOut(QStringLiteral("Body"), 2, 3);
  pdf->PDFNewPage();
  const ParsedPdf parsed = finish();
  // Eight letters: size 120, divisors 120 and 48, placed by the rule on the A4 page.
  const double width = pdf->PDFGetStringWidth(QStringLiteral("ABCDEFGH"), QStringLiteral("Helvetica-Bold"), 120);
  const double x = (841.89 + width * -0.3048106211022167) / 120;
  const double y = (595.28 - width * -0.9524129804151563) / 48;
  // Positions are centimetres from the top, while PDF counts points from the bottom: 28.35 points
  // to a centimetre, and 841.89 - y * k for the height. The matrix starts with the cosine and sine
  // of 60 degrees, which turn the text.
  const double k = 72 / 2.54;
  const QByteArray matrix = "0.50000 0.86603 -0.86603 0.50000 " + pdf::fixed(x * k, 2) + " " + pdf::fixed(841.89 - y * k, 2)
                            + " Tm";
  const QList<QByteArray> watermark = {"q 1.000 0.753 0.796 rg ", "%DEBUT_TEXT/%", "BT", matrix,
                                       resource_of(QStringLiteral("Helvetica-Bold")) + " 120.00 Tf", "(ABCDEFGH) Tj",
                                       "ET", "Q", "%FIN_TEXT/%"};
  const QList<QByteArray> first = page_lines(parsed, 1);
  const QList<QByteArray> second = page_lines(parsed, 2);
  EXPECT_EQ(first.mid(0, 9), watermark) << joined(first);
  // The second page opens with a line of its own, so the same nine watermark lines start at index
  // 1 there.
  EXPECT_EQ(second.first(), "%DEBUT_OBJ/%");
  EXPECT_EQ(second.mid(1, 9), watermark) << joined(second);
  EXPECT_EQ(pdf->current_font(), QStringLiteral("Helvetica-Bold"));
  EXPECT_EQ(pdf->PDFGetTextColor(), QStringLiteral("1.000 0.753 0.796 rg"));
}

TEST_F(PdfViewerSettings, WatermarkSizeFollowsTheLengthOfItsText)
{
  // Pairs of text length and font size at the edges of each band: 6 and 10 letters give 120, 11
  // already gives 90. From 46 letters on the size is 30, tried again at 60.
  const QList<QPair<int, int>> rows = {{5, 180}, {6, 120}, {10, 120}, {11, 90}, {15, 90}, {16, 70}, {20, 70},
                                       {21, 56}, {25, 56}, {26, 50}, {30, 50}, {31, 40}, {35, 40}, {36, 36},
                                       {40, 36}, {41, 32}, {45, 32}, {46, 30}, {60, 30}};
  // The outside readers check the first document; the others differ only in the watermark's text.
  for (const auto& [length, size] : rows) {
    const QString file = dir.filePath(QStringLiteral("w%1.pdf").arg(length));
    DruvPDF writer(t.ctx, standard_fonts_folder());
    writer.PDFFileName(file);
    writer.PDFWatermark(QString(length, u'W'));
    writer.PDFBeginDoc();
    const ParsedPdf parsed = length == rows.first().first ? finish(writer, file) : finish_own_check_only(writer, file);
    EXPECT_TRUE(lines_with(page_lines(parsed, 1), " Tf").first().endsWith(" " + QByteArray::number(size) + ".00 Tf"))
        << length;
  }
}

TEST_F(PdfViewerSettings, DefaultViewerSettingsOpenTheWholePageSingly)
{
  start();
  const ParsedPdf parsed = finish();
  const QByteArray catalog = catalog_of(parsed);
  EXPECT_TRUE(catalog.contains(" 0 R /Fit]\r\n/PageLayout /SinglePage\r\n>>\r\nendobj"));
  EXPECT_FALSE(catalog.contains("/PageMode"));
  // The getters stay without a value although the catalog has defaults, so an unset mode can be
  // told from a chosen one.
  EXPECT_FALSE(pdf->PDFGetZoomMode().has_value());
  EXPECT_FALSE(pdf->PDFGetLayoutMode().has_value());
}

TEST_F(PdfViewerSettings, ViewerSettingsAreWrittenIntoTheCatalog)
{
  // Zoom 1 and 2 are named modes; 150 and 3 are percentages, written as 1.50 and 0.03. Layout 3
  // writes no PageLayout, so the preferences follow the zoom directly. Preferences 0 and 9 both
  // leave an empty dictionary. Each expected text runs on to the end of the catalog, so an extra
  // entry in between fails too.
  struct Case {
    int zoom;
    int layout;
    int prefs;
    QByteArray expected;
  } cases[] = {
    {1, 1, 135, " 0 R /FitH null]\r\n/PageLayout /OneColumn\r\n/ViewerPreferences<<\r\n/HideToolbar true\r\n"
                "/HideWindowUI true\r\n/CenterWindow true\r\n>>\r\n>>"},
    {2, 2, 642, " 0 R /XYZ null null 1]\r\n/PageLayout /TwoColumnLeft\r\n/ViewerPreferences<<\r\n/HideMenubar true\r\n"
                "/DisplayDocTitle true\r\n/FitWindow true\r\n>>\r\n>>"},
    {150, 3, 0, " 0 R /XYZ null null 1.50]\r\n/ViewerPreferences<<\r\n>>\r\n>>"},
    {3, 0, 9, " 0 R /XYZ null null 0.03]\r\n/PageLayout /SinglePage\r\n/ViewerPreferences<<\r\n>>\r\n>>"},
  };
  for (const Case& c : cases) {
    const QString file = dir.filePath(QStringLiteral("v%1.pdf").arg(c.zoom));
    DruvPDF writer(t.ctx, standard_fonts_folder());
    writer.PDFFileName(file);
    writer.PDFSetZoomMode(c.zoom);
    writer.PDFSetLayoutMode(c.layout);
    writer.PDFSetViewerPreferences(c.prefs);
    writer.PDFBeginDoc();
    const ParsedPdf parsed = finish(writer, file);
    EXPECT_TRUE(catalog_of(parsed).contains(c.expected)) << c.zoom << "\n" << catalog_of(parsed).toStdString();
    EXPECT_EQ(writer.PDFGetZoomMode(), c.zoom);
  }
}

TEST_F(PdfViewerSettings, WrongLayoutModeFallsBackToSinglePage)
{
  // The table above uses layouts 0 to 3, so 4 is the first number past them. The setter prompts at
  // once, before a document is started, and stores 0.
  pdf->PDFSetLayoutMode(4);
  EXPECT_EQ(pdf->PDFGetLayoutMode(), 0);
  ASSERT_EQ(t.ui->prompts.size(), 1);
  EXPECT_EQ(t.ui->prompts[0].text, QStringLiteral("Layout incorrect : 4.\r\nLayout will be set to simple single page."));
  EXPECT_EQ(t.ui->prompts[0].title, QStringLiteral("Layout Mode - Druv PDF Creater 9.7"));
}

TEST_F(PdfViewerSettings, ThumbnailsAndOutlinesTogetherGiveOnePageMode)
{
  pdf->PDFUseThumbs(true);
  pdf->PDFUseOutlines(true);
  start();
  pdf->PDFSetBookmark(QStringLiteral("Only"), 0, 2);
  const ParsedPdf parsed = finish();
  const QByteArray catalog = catalog_of(parsed);
  // A PDF dictionary may hold a key only once, so with both options on the outlines win the page
  // mode.
  EXPECT_EQ(catalog.count("/PageMode"), 1);
  EXPECT_TRUE(catalog.contains("/PageMode /UseOutlines"));
  const int root = parsed.find_object("/Type /Outlines");
  EXPECT_TRUE(catalog.contains("/Outlines " + QByteArray::number(root) + " 0 R\r\n"));
}

TEST_F(PdfViewerSettings, OutlinesWithoutBookmarksNameNoMissingObject)
{
  pdf->PDFUseOutlines(true);
  start();
  const ParsedPdf parsed = finish();
  // Without bookmarks no outline root is written, so the catalog must not refer to one. The page
  // mode's /UseOutlines would not match this search, and find_object gives 0 when nothing is
  // found.
  EXPECT_FALSE(catalog_of(parsed).contains("/Outlines"));
  EXPECT_EQ(parsed.find_object("/Type /Outlines"), 0);
}

TEST_F(PdfViewerSettings, ThumbnailsAloneAreWritten)
{
  pdf->PDFUseThumbs(true);
  start();
  EXPECT_TRUE(catalog_of(finish()).contains("/PageMode /UseThumbs\r\n"));
}

TEST_F(PdfViewerSettings, BookmarksFormATreeByLevel)
{
  pdf->PDFUseOutlines(true);
  start();
  pdf->PDFSetBookmark(QStringLiteral("Chapter (one)"), 0, 2);
  pdf->PDFSetBookmark(QStringLiteral("Section A"), 1, 4);
  pdf->PDFNewPage();
  pdf->PDFSetBookmark(QStringLiteral("Section B"), 1, 3);
  pdf->PDFSetBookmark(QStringLiteral("Chapter two"), 0, 5);
  const ParsedPdf parsed = finish();
  // 2 pages, 14 fonts: tree 20, resources 21, pages 22-23, bookmarks 24-27, root 28, catalog 29.
  ASSERT_EQ(parsed.size, 30);
  // A height of 2 cm becomes 841.89 - 56.69 = 785.20. Next skips over the children to the
  // following chapter, 27, and Section B keeps its parent 24 although it lies on the next page.
  // Balanced parentheses need no escape in a PDF string.
  EXPECT_EQ(parsed.object(24), "24 0 obj\r\n<</Title (Chapter (one))\r\n/Parent 28 0 R\r\n/Next 27 0 R\r\n"
                               "/First 25 0 R\r\n/Last 26 0 R\r\n/Dest [22 0 R /XYZ 0 785.20 null]\r\n/Count 0>>\r\nendobj\r\n");
  EXPECT_EQ(parsed.object(25), "25 0 obj\r\n<</Title (Section A)\r\n/Parent 24 0 R\r\n/Next 26 0 R\r\n"
                               "/Dest [22 0 R /XYZ 0 728.50 null]\r\n/Count 0>>\r\nendobj\r\n");
  EXPECT_EQ(parsed.object(26), "26 0 obj\r\n<</Title (Section B)\r\n/Parent 24 0 R\r\n/Prev 25 0 R\r\n"
                               "/Dest [23 0 R /XYZ 0 756.85 null]\r\n/Count 0>>\r\nendobj\r\n");
  EXPECT_EQ(parsed.object(27), "27 0 obj\r\n<</Title (Chapter two)\r\n/Parent 28 0 R\r\n/Prev 24 0 R\r\n"
                               "/Dest [23 0 R /XYZ 0 700.16 null]\r\n/Count 0>>\r\nendobj\r\n");
  EXPECT_EQ(parsed.object(28), "28 0 obj\r\n<</Type /Outlines /First 24 0 R\r\n/Last 27 0 R>>\r\nendobj\r\n");
  EXPECT_TRUE(catalog_of(parsed).contains("/Outlines 28 0 R\r\n/PageMode /UseOutlines\r\n"));
}

TEST_F(PdfViewerSettings, BookmarkLevelsThatSkipAStepHangUnderThePrevious)
{
  start();
  // Level 2 comes first, with no level 0 or 1 to hang under; the level 3 after it must still find
  // its parent.
  pdf->PDFSetBookmark(QStringLiteral("Deep first"), 2, 2);
  pdf->PDFSetBookmark(QStringLiteral("Deeper"), 3, 3);
  const ParsedPdf parsed = finish();
  const int first = parsed.find_object("(Deep first)");
  const int second = parsed.find_object("(Deeper)");
  EXPECT_TRUE(parsed.object(second).contains("/Parent " + QByteArray::number(first) + " 0 R"));
}

TEST_F(PdfViewerSettings, BookmarkAtMinusOneUsesTheCurrentHeight)
{
  start();
  pdf->PDFSetFont(0, 10, 0);
  pdf->PDFTextOut(QStringLiteral("Here"), 2, 3);  // current y becomes 3 + 10 points
  pdf->PDFSetBookmark(QStringLiteral("Here"));
  const ParsedPdf parsed = finish();
  // The drawn text is the same word, so the title is searched for together with the Parent entry
  // after it. 3 cm are 85.04 points, and 841.89 - 85.04 - 10 = 746.85.
  EXPECT_TRUE(parsed.object(parsed.find_object("(Here)\r\n/Parent")).contains("/XYZ 0 746.85 null]"));
}
