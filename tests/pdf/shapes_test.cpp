/*
 * Draws lines, rectangles, polygons and ellipses and compares the exact operator lines of the
 * page's content stream. Setters change state that the writer keeps for the shapes that follow, so
 * each test sets colour, width, style or mode first, draws, and then calls finish() to read the
 * page back. Coordinates are given from the top left in centimetres; the expected numbers are
 * points from the bottom of a page 841.89 high, so (1, 2) becomes 28.35 785.20. Refused settings
 * are checked through the prompts and the fallback values.
 */
#include "pdf_fixture.h"

class PdfShapes : public PdfWriterFixture {
protected:
  // The base SetUp must run first, since it creates the writer that start() uses. The document is
  // open when a test body begins, so the tests go straight to drawing.
  void SetUp() override
  {
    PdfWriterFixture::SetUp();
    start();
    pdf->PDFSetLeftMargin(0.01);
  }
};

TEST_F(PdfShapes, LineIsWrittenAsOneMarkedBlockWithItsStateBeforeThePath)
{
  pdf->PDFSetLineWidth(0.04);
  pdf->PDFDrawLine(1, 2, 5, 2);
  EXPECT_EQ(pdf->PDFGetX(), 5);
  EXPECT_EQ(pdf->PDFGetY(), 2);
  // The whole page is compared, so one extra operator fails the test. The empty line is the place
  // of the dash pattern, which a solid line leaves blank. The width is 0.04 * 28.35 = 1.13.
  EXPECT_EQ(page_lines(finish(), 1), (QList<QByteArray>{"%DEBUT_LN/%", "0 G", "", "1.13 w", "28.35 785.20 m",
                                                        "141.73 785.20 l", "S", "%FIN_LN/%"}));
}

TEST_F(PdfShapes, HorizontalAndVerticalLinesFillWithTheLineColour)
{
  pdf->PDFSetLineColor(PdfColor(QStringLiteral("#0000FF")));
  pdf->PDFDrawLineHor(1, 2, 3);
  pdf->PDFDrawLineVer(1, 2, 3);
  // Drawing these lines also changes the fill colour: it now holds the line colour, with the fill
  // operator rg in place of RG.
  EXPECT_EQ(pdf->PDFGetDrawColor(), QStringLiteral("0.000 0.000 1.000 rg"));
  const QList<QByteArray> lines = page_lines(finish(), 1);
  // The third argument is a length, not an end point: across 1 + 3 = 4 gives 113.39, and down 2 +
  // 3 = 5 gives 841.89 - 141.73 = 700.16.
  EXPECT_TRUE(has_run(lines, {"%DEBUT_LNH/%", "0.000 0.000 1.000 RG", "", "16.07 w", "28.35 785.20 m",
                              "113.39 785.20 l", "S"}));
  EXPECT_TRUE(has_run(lines, {"%DEBUT_LNV/%", "0.000 0.000 1.000 RG", "", "16.07 w", "28.35 785.20 m",
                              "28.35 700.16 l", "S"}));
  EXPECT_TRUE(lines.contains("%FIN_LNV/%"));
}

TEST_F(PdfShapes, RectangleIsPaintedWithItsOwnWidthAndLeavesTheTextColour)
{
  pdf->PDFSetTextColor(PdfColor(QStringLiteral("#FF0000")));
  pdf->PDFSetLineWidth(0.1);
  pdf->PDFDrawRectangle(1, 2, 3, 4);
  pdf->PDFTextOut(QStringLiteral("After"), 2, 8);
  const QList<QByteArray> lines = page_lines(finish(), 1);
  // The height is negative because the rectangle is given by its top left corner while PDF's y
  // grows upwards: 4 * 28.35 = 113.39 downwards.
  EXPECT_TRUE(has_run(lines, {"%DEBUT_RECT/%", "0 G", "", "2.83 w", "28.35 785.20 85.04 -113.39 re s", "%FIN_RECT/%"}))
      << joined(lines);
  // The text run sets its own colour after its q, so the black stroke of the rectangle doesn't
  // reach it.
  EXPECT_TRUE(lines.contains("q 1.000 0.000 0.000 rg "));
}

TEST_F(PdfShapes, DrawModesChooseColourLinesAndOperators)
{
  // Mode 0 strokes in the line colour, 1 fills in the draw colour and 2 does both. Each mode must
  // write just the colours that its painting operator uses.
  struct Case {
    int mode;
    QList<QByteArray> rectangle;
    QByteArray polygon_end;
  } cases[] = {
    {0, {"0 G", "", "16.07 w", "28.35 785.20 56.69 -28.35 re s"}, "s"},
    {1, {"0.000 1.000 0.000 rg", "", "16.07 w", "28.35 785.20 56.69 -28.35 re f"}, "h f"},
    {2, {"0.000 1.000 0.000 rg", "0 G", "", "16.07 w", "28.35 785.20 56.69 -28.35 re B"}, "B"},
  };
  // Pure green reads the same from either end of the number, so the byte order of PdfColor plays
  // no part here.
  pdf->PDFSetDrawColor(PdfColor(0x00FF00));
  for (const Case& c : cases) {
    pdf->PDFSetDrawMode(c.mode);
    pdf->PDFDrawRectangle(1, 2, 2, 1);
    pdf->PDFDrawPolygon({1, 1, 3, 1, 2, 3});
  }
  const QList<QByteArray> lines = page_lines(finish(), 1);
  for (const Case& c : cases) {
    EXPECT_TRUE(has_run(lines, c.rectangle)) << c.mode << "\n" << joined(lines);
    // contains() matches whole lines, and a rectangle's operator stands on the line of its "re",
    // so a bare "s", "h f" or "B" can only come from the polygon.
    EXPECT_TRUE(lines.contains(c.polygon_end)) << c.mode;
  }
  // The numbers are x, y pairs, and the path is led back to its first point. The stroked polygon
  // writes no colour of its own before the dash and width lines.
  EXPECT_TRUE(has_run(lines, {"%DEBUT_POLY/%", "", "16.07 w", "28.35 813.54 m", "85.04 813.54 l", "56.69 756.85 l",
                              "28.35 813.54 l", "s", "%FIN_POLY/%"}));
}

TEST_F(PdfShapes, CircleOfFourUnitsHasItsLeftmostPointAtTheMiddleHeight)
{
  // The first two values are the corner of the enclosing box and the third is the width; with no
  // height given the shape is a circle. The middle is therefore 2 + 4 / 2 = 4.
  pdf->PDFDrawEllipse(2, 2, 4);
  EXPECT_EQ(pdf->PDFGetY(), 4);
  const QList<QByteArray> lines = page_lines(finish(), 1);
  // Centre (4, 4), half axes 2, control distance 1.1.
  EXPECT_TRUE(has_run(lines, {"0 G", "", "16.07 w", "56.69 728.50 m",
                              "56.69 759.69 82.20 785.20 113.39 785.20 c",
                              "144.57 785.20 170.08 759.69 170.08 728.50 c",
                              "170.08 697.32 144.57 671.81 113.39 671.81 c",
                              "82.20 671.81 56.69 697.32 56.69 728.50 c", "s"}))
      << joined(lines);
}

TEST_F(PdfShapes, ColourSettersKeepOperatorText)
{
  // A number holds red in its lowest byte, so 255 is red and 0xFF0000 is blue, while a "#" string
  // is read as red, green, blue. A short string counts as its last digits: "#80" is blue 128 / 255
  // = 0.502.
  struct Case {
    PdfColor colour;
    const char* text;
  } cases[] = {
    {PdfColor(255, 192, 203), "1.000 0.753 0.796 rg"},
    {PdfColor("#FF0000"), "1.000 0.000 0.000 rg"},
    {PdfColor(255), "1.000 0.000 0.000 rg"},
    {PdfColor(0xFF0000), "0.000 0.000 1.000 rg"},
    {PdfColor("#80"), "0.000 0.000 0.502 rg"},
  };
  for (const Case& c : cases) {
    pdf->PDFSetTextColor(c.colour);
    EXPECT_EQ(pdf->PDFGetTextColor(), QLatin1String(c.text));
  }
  pdf->PDFSetLineColor(PdfColor(0));
  EXPECT_EQ(pdf->PDFGetLineColor(), QStringLiteral("0.000 0.000 0.000 RG"));
  EXPECT_TRUE(t.ui->prompts.isEmpty());
  finish();
}

TEST_F(PdfShapes, RefusedColoursAndStylesFallBackWithTheirMessages)
{
  pdf->PDFSetTextColor(PdfColor("red"));
  pdf->PDFSetLineColor(PdfColor("#GG0000"));
  pdf->PDFSetDrawColor(PdfColor("blue"));
  pdf->PDFSetLineStyle(9);
  pdf->PDFSetDrawMode(5);
  EXPECT_EQ(pdf->PDFGetTextColor(), QStringLiteral("0.000 0.000 0.000 rg"));
  EXPECT_EQ(pdf->PDFGetLineColor(), QStringLiteral("0.000 0.000 0.000 RG"));
  EXPECT_EQ(pdf->PDFGetDrawColor(), QStringLiteral("0.000 0.000 0.000 rg"));
  const QList<QPair<QString, QString>> expected = {
    {QStringLiteral("Invalid HTMl color setred.\r\nSet color to  black."), QStringLiteral("Text Color Druv PDF Creater 9.7")},
    {QStringLiteral("Invalid line color set #GG0000.\r\nSetting line color to black."), QStringLiteral("Line Color - Druv PDF Creater 9.7")},
    {QStringLiteral("Invalid Draw Color set blue.\r\nUsing black."), QStringLiteral("Draw Color - Druv PDF Creater 9.7")},
    {QStringLiteral("Line style set incorrectly : 9.\r\nLine style set to solid."), QStringLiteral("Line Style - Druv PDF Creater 9.7")},
    {QStringLiteral("Draw Mode set incorrectly : 5.\r\nDraw mode set to normal"), QStringLiteral("Object Rectangle - Druv PDF Creater 9.7")},
  };
  // The sizes must agree before the loop indexes the prompts.
  ASSERT_EQ(t.ui->prompts.size(), expected.size());
  for (qsizetype i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(t.ui->prompts[i].text, expected[i].first);
    EXPECT_EQ(t.ui->prompts[i].title, expected[i].second);
    EXPECT_EQ(t.ui->prompts[i].style, msgbox::Critical);
  }
  pdf->PDFDrawLine(1, 1, 2, 2);
  // A refused style writes an explicit solid pattern, unlike a style that was never set, which
  // leaves the line empty.
  EXPECT_TRUE(page_lines(finish(), 1).contains("[] 0 d"));
}

TEST_F(PdfShapes, DashPatternsAreWholePoints)
{
  // Unit 0 writes the lengths as points, unit 2 as centimetres. The same style gives 16 and 8 in
  // the first and 16 * 28.35 = 453.5 and 226.8 in the second, cut to 453 and 226 and not rounded.
  pdf->PDFSetUnit(0);
  pdf->PDFSetLineStyle(1);
  pdf->PDFDrawLine(10, 10, 100, 10);
  pdf->PDFSetUnit(2);
  pdf->PDFSetLineStyle(1);
  pdf->PDFDrawRectangle(1, 1, 1, 1);
  pdf->PDFSetLineStyle(3);
  pdf->PDFDrawEllipse(1, 1, 1);
  const QList<QByteArray> lines = page_lines(finish(), 1);
  EXPECT_TRUE(has_run(lines, {"%DEBUT_LN/%", "0 G", "[16 8 ] 0 d"}));
  EXPECT_TRUE(has_run(lines, {"%DEBUT_RECT/%", "0 G", "[453 226 ] 0 d"}));
  EXPECT_TRUE(lines.contains("[226 113 56 113 56 113 ] 0 d"));
}

TEST_F(PdfShapes, ShapeLinksLeadToTheirTargets)
{
  pdf->PDFSetFont(0, 10, 0);
  pdf->PDFDrawRectangle(1, 2, 3, 4, QStringLiteral("http://rect.example"));
  pdf->PDFDrawEllipse(5, 5, 2, 0, QStringLiteral("http://ellipse.example"));
  const ParsedPdf parsed = finish();
  // The line end in the search text keeps the page tree's "/Type /Pages" from matching.
  const QByteArray page = parsed.object(parsed.find_object("/Type /Page\r\n"));
  EXPECT_TRUE(page.contains("/URI (http://rect.example)"));
  EXPECT_TRUE(page.contains("/URI (http://ellipse.example)"));
}
