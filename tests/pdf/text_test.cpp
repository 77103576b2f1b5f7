/*
 * Writes single texts, cells and links and checks how they are placed, wrapped, aligned and framed
 * in the content stream. Font, margins, border, fill and alignment are state of the writer and
 * must be set before the call they are meant for; rotation and a font's underline are used up by
 * one text. The cell tests turn the operators back into drawn lines with drawn_lines() and add up
 * glyph widths and word spacing to find where each line ends. The link test looks at the page
 * object, where the annotations are kept.
 */
#include "pdf_fixture.h"

class PdfTextAndCells : public PdfWriterFixture {
protected:
  // The tests start in an open document with Helvetica at size 10. With this small left margin the
  // expected x values are the bare coordinates: 2 becomes 56.69.
  void SetUp() override
  {
    PdfWriterFixture::SetUp();
    start();
    pdf->PDFSetLeftMargin(0.01);
    pdf->PDFSetTopMargin(0);
    pdf->PDFSetFont(0, 10, 0);
  }
};

TEST_F(PdfTextAndCells, TextRunIsWrittenAsOneMarkedBlock)
{
  pdf->PDFTextOut(QStringLiteral("Total"), 2, 3);
  const ParsedPdf parsed = finish();
  const QByteArray font = resource_of(QStringLiteral("Helvetica")) + " 10.00 Tf";
  // The colour stands after q and before the opening marker, and the Q after ET takes it back. The
  // height is 841.89 - 3 * 28.35 = 756.85.
  EXPECT_EQ(page_lines(parsed, 1), (QList<QByteArray>{"q 0 g ", "%DEBUT_TEXT/%", "BT", "56.69 756.85 Td", font,
                                                       "(Total) Tj", "ET", "Q", "%FIN_TEXT/%"}));
  EXPECT_TRUE(extracted_text(path).contains(QStringLiteral("Total")));
}

TEST_F(PdfTextAndCells, LeftMarginShiftsUprightTextOnly)
{
  pdf->PDFSetLeftMargin(1);
  pdf->PDFTextOut(QStringLiteral("Upright"), 2, 3);
  pdf->PDFSetRotation(90);
  pdf->PDFTextOut(QStringLiteral("Turned"), 2, 3);
  const QList<QByteArray> lines = page_lines(finish(), 1);
  // Upright text starts at (1 + 2) * 28.35 = 85.04. The turned text keeps 2 * 28.35 = 56.69,
  // without the margin.
  EXPECT_TRUE(lines.contains("85.04 756.85 Td")) << joined(lines);
  EXPECT_TRUE(lines.contains("0.00000 1.00000 -1.00000 0.00000 56.69 756.85 Tm")) << joined(lines);
}

TEST_F(PdfTextAndCells, RotationAppliesToOneTextOnly)
{
  pdf->PDFSetRotation(90);
  pdf->PDFTextOut(QStringLiteral("Vertical"), 2, 3);
  pdf->PDFTextOut(QStringLiteral("Level"), 2, 4);
  const ParsedPdf parsed = finish();
  const QList<QByteArray> lines = page_lines(parsed, 1);
  // The matrix is cos, sin, -sin, cos for 90 degrees, followed by the position. Level text uses
  // the shorter Td, so counting the Tm lines shows whether the rotation was dropped after one
  // text.
  EXPECT_TRUE(has_run(lines, {"BT", "0.00000 1.00000 -1.00000 0.00000 56.69 756.85 Tm"})) << joined(lines);
  EXPECT_TRUE(has_run(lines, {"BT", "56.69 728.50 Td"})) << joined(lines);
  EXPECT_EQ(lines_with(lines, " Tm").size(), 1);
}

TEST_F(PdfTextAndCells, UnderlineSetByTheFontAppliesToTheNextTextOnly)
{
  // Style 3 carries the underline here. It isn't set again between the two texts, which is what
  // the count at the end relies on.
  pdf->PDFSetFont(0, 10, 3);
  pdf->PDFTextOut(QStringLiteral("Total"), 2, 3);
  pdf->PDFTextOut(QStringLiteral("Plain"), 2, 4);
  const QList<QByteArray> lines = page_lines(finish(), 1);
  // "up" is 11.12 points, "Total" 22.23 points wide at size 10.
  EXPECT_TRUE(has_run(lines, {"(Total) Tj", "ET", "57.00 754.96 22.23 -0.04 re f", "Q", "%FIN_TEXT/%"}))
      << joined(lines);
  EXPECT_EQ(lines_with(lines, "re f").size(), 1);
}

TEST_F(PdfTextAndCells, ZeroCoordinatesContinueAfterThePreviousText)
{
  pdf->PDFTextOut(QStringLiteral("Total"), 2, 3);
  // Leaving out the coordinates means "go on from here", and the new start depends on the width of
  // the text before it.
  pdf->PDFTextOut(QStringLiteral("Next"));
  const QList<QByteArray> lines = page_lines(finish(), 1);
  // 22.23 points to the right of "Total", one font size lower.
  EXPECT_TRUE(lines.contains("78.92 746.85 Td")) << joined(lines);
}

TEST_F(PdfTextAndCells, SizeZeroIsWrittenAsTenAndStays)
{
  pdf->PDFSetFont(1, 0, 0);
  pdf->PDFTextOut(QStringLiteral("A"), 2, 3);
  // Asking after the text was written shows that the writer itself now holds size 10, and that it
  // wasn't replaced only in the output.
  EXPECT_DOUBLE_EQ(pdf->PDFTextHeight(), 10 * 72 / 2.54);
  const QList<QByteArray> lines = page_lines(finish(), 1);
  EXPECT_TRUE(lines.contains(resource_of(QStringLiteral("Courier")) + " 10.00 Tf"));
}

TEST_F(PdfTextAndCells, CellWrapsAtBlanksAndDrawsTheChosenSides)
{
  pdf->PDFSetFont(1, 10, 0);  // Courier: 6 points a letter
  pdf->PDFSetBorder(45);
  // The cell is 2 * 28.35 = 56.69 points wide. Two words with their blank need 11 * 6 = 66, so
  // each word gets a line of its own.
  pdf->PDFCell(QStringLiteral("aaaaa bbbbb ccccc"), 1, 1, 2, 0.5);
  const QList<QByteArray> lines = page_lines(finish(), 1);
  EXPECT_TRUE(lines.contains("(aaaaa) Tj"));
  EXPECT_TRUE(lines.contains("(bbbbb) Tj"));
  EXPECT_TRUE(lines.contains("(ccccc) Tj"));
  // Each of the three text lines draws its own piece of the border, and so sets the line width
  // again.
  EXPECT_EQ(lines_with(lines, "16.07 w").size(), 3);
  // Digits 4 and 5 choose the two upright sides. The sides are parted by a lone CR, and
  // content_lines splits only at CR LF, so they stay together in one piece.
  EXPECT_TRUE(lines.contains("28.35 813.54 m 28.35 799.37 l S\r85.04 813.54 m 85.04 799.37 l S \r")) << joined(lines);
  EXPECT_EQ(lines.first(), "%DEBUT_CELL/%");
  EXPECT_EQ(lines.last(), "%FIN_CELL/%");
}

TEST_F(PdfTextAndCells, FullFrameCellWithFillPaintsAndStrokesOneBox)
{
  pdf->PDFSetBorder(1);
  pdf->PDFSetFill(true);
  pdf->PDFSetDrawColor(PdfColor(200, 200, 200));
  pdf->PDFSetAlignement(2);
  pdf->PDFCell(QStringLiteral("Net Pay"), 1, 1, 4, 0.6);
  const ParsedPdf parsed = finish();
  const QList<QByteArray> lines = page_lines(parsed, 1);
  // Border 1 with a fill gives one rectangle with B, which fills and strokes the same path, in
  // place of separate sides. The height is 0.6 * 28.35 = 17.01, drawn downwards.
  EXPECT_TRUE(lines.contains("28.35 813.54 113.39 -17.01 re B\r")) << joined(lines);
  EXPECT_TRUE(lines.contains("0.784 0.784 0.784 rg"));
  EXPECT_EQ(pdf->PDFGetAlignement(), QStringLiteral("Right"));
  EXPECT_TRUE(extracted_text(path).contains(QStringLiteral("Net Pay")));
}

namespace {

// One text line of a cell as the page draws it: where it starts, its text and the word spacing.
struct DrawnLine {
  // In points from the left edge of the page, as Td gives it.
  double x = 0;
  QString text;
  // Extra points added at each blank, on top of the blank's own width.
  double word_spacing = 0;
};

// Follows the operators in order: Tw and Td only update the current line, and Tj completes it and
// stores a copy. A word spacing stays in force for later lines until the next Tw. Text placed by
// Tm isn't followed, and escapes in the string stay as written.
QList<DrawnLine> drawn_lines(const QList<QByteArray>& lines)
{
  QList<DrawnLine> drawn;
  DrawnLine current;
  for (const QByteArray& l : lines) {
    if (l.endsWith(" Tw"))
      current.word_spacing = l.chopped(3).toDouble();
    else if (l.endsWith(" Td"))
      current.x = l.split(' ')[0].toDouble();
    else if (l.endsWith(") Tj")) {
      // Cuts off the opening bracket and the four characters ") Tj": "(Total) Tj" has 10 bytes,
      // which leaves 5.
      current.text = QString::fromLatin1(l.mid(1, l.size() - 5));
      drawn << current;
    }
  }
  return drawn;
}

} // namespace

TEST_F(PdfTextAndCells, CellTextStaysInsideTheBorderWhateverTheAlignment)
{
  // 476 points wide at Helvetica 9; a "W" is 8.496 points, so 54 fit in its 467 points of room.
  const double k = 72 / 2.54;
  // Dividing by the scale makes the cell 476 points wide, so the limits below can be counted in
  // points.
  const double w = 476 / k;
  const QString words = QStringLiteral("Basic salary, house rent allowance, conveyance and the special allowance of "
                                       "the month WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW are paid in full");
  struct Case {
    int alignment;
    QString text;
  } cases[] = {{1, QString(59, u'W')}, {2, QString(59, u'W')}, {0, words}, {1, words}, {2, words}, {3, words}};
  // The 59 letters without a blank must be broken inside the word, since 55 * 8.496 = 467.3 is
  // already too wide. The sentence tests breaks at blanks with a long word among them.
  for (const Case& c : cases) {
    // Each case gets its own writer, so no alignment or position is carried over from the case
    // before.
    DruvPDF writer(t.ctx, standard_fonts_folder());
    const QString file = dir.filePath(QStringLiteral("cell.pdf"));
    writer.PDFFileName(file);
    writer.PDFBeginDoc();
    writer.PDFSetFont(0, 9, 0);
    writer.PDFSetAlignement(c.alignment);
    writer.PDFCell(c.text, 1, 1, w, 0.5);
    const QList<DrawnLine> drawn = drawn_lines(page_lines(finish(writer, file), 1));
    // Without this a page on which no line was recognised would pass, as the loop below would have
    // nothing to check.
    ASSERT_GE(drawn.size(), 2) << c.alignment;
    for (const DrawnLine& l : drawn) {
      const double end = l.x + writer.PDFGetStringWidth(l.text, QStringLiteral("Helvetica"), 9) + l.text.count(u' ') * l.word_spacing;
      // The cell starts at 1, which is k points, so its right border is at k + 476. Text must end
      // 3 points before it, with half a point allowed.
      EXPECT_LE(end, k + 476 - 3 + 0.5) << c.alignment << " " << l.text.toStdString();
    }
  }
}

TEST_F(PdfTextAndCells, JustifiedLinesSpreadTheirWordsToTheInnerRightEdge)
{
  pdf->PDFSetFont(0, 9, 0);
  pdf->PDFSetAlignement(3);
  pdf->PDFCell(QStringLiteral("The salary of the month is paid into the account named in the employee record, "
                              "less the deductions shown below"),
               1, 1, 6, 0.5);
  const QList<DrawnLine> drawn = drawn_lines(page_lines(finish(), 1));
  ASSERT_GE(drawn.size(), 3);
  const double k = 72 / 2.54;
  for (const DrawnLine& l : drawn) {
    const double blanks = l.text.count(u' ');
    // A line of one word has no blank to stretch and couldn't reach the edge, so the sentence and
    // the width must be chosen to avoid one.
    ASSERT_GT(blanks, 0) << l.text.toStdString();
    // The blanks widen, never glue the words together; the line starts two margins in and ends one
    // margin before the right border.
    EXPECT_GE(l.word_spacing, 0) << l.text.toStdString();
    EXPECT_NEAR(l.x, k + 6, 0.01);
    const double end = l.x + pdf->PDFGetStringWidth(l.text, QStringLiteral("Helvetica"), 9) + blanks * l.word_spacing;
    // The right border is at (1 + 6) * k. The tolerance grows with the blanks because the rounding
    // of the written spacing counts once for each. The last line of the cell is held to the same
    // edge.
    EXPECT_NEAR(end, 7 * k - 3, 0.01 * blanks) << l.text.toStdString();
  }
}

TEST_F(PdfTextAndCells, JustifiedCellSetsWordSpacingAndResetsIt)
{
  pdf->PDFSetAlignement(3);
  pdf->PDFCell(QStringLiteral("one two three"), 1, 1, 6, 0.5);
  const QList<QByteArray> lines = page_lines(finish(), 1);
  ASSERT_GE(lines.size(), 3);
  // The reset stands just before the closing marker. Without it the wide blanks would carry over
  // into text drawn after the cell.
  EXPECT_EQ(lines[lines.size() - 2], "0 Tw");
  EXPECT_EQ(lines_with(lines, " Tw").size(), 2);
}

TEST_F(PdfTextAndCells, LineBreakInACellEndsItsLine)
{
  // Both words would fit side by side in 10 centimetres, so only the line break can part them.
  pdf->PDFCell(QStringLiteral("first\r\nsecond"), 1, 1, 10, 0.5);
  const QList<QByteArray> lines = page_lines(finish(), 1);
  EXPECT_TRUE(lines.contains("(first) Tj"));
  EXPECT_TRUE(lines.contains("(second) Tj"));
}

TEST_F(PdfTextAndCells, BorderDigitsAndAlignmentRefusal)
{
  pdf->PDFSetAlignement(7);
  EXPECT_EQ(pdf->PDFGetAlignement(), QStringLiteral("Left"));
  ASSERT_EQ(t.ui->prompts.size(), 1);
  EXPECT_EQ(t.ui->prompts[0].text, QStringLiteral("Invalid alignment set. : 7.\r\nUsing left alignment."));
  EXPECT_EQ(t.ui->prompts[0].title, QStringLiteral("Alignment - Druv PDF Creater 9.7"));
  // Each digit names one side, and all four together are drawn as single strokes, not as the one
  // rectangle of border 1.
  pdf->PDFSetBorder(2345);
  pdf->PDFCell(QStringLiteral("Boxed"), 1, 1, 4, 0.5);
  const QList<QByteArray> lines = page_lines(finish(), 1);
  // One line, all four sides, in the order left, top, right, bottom.
  EXPECT_TRUE(lines.contains("28.35 813.54 m 28.35 799.37 l S\r28.35 813.54 m 141.73 813.54 l S \r"
                             "141.73 813.54 m 141.73 799.37 l S \r28.35 799.37 m 141.73 799.37 l S \r"))
      << joined(lines);
}

TEST_F(PdfTextAndCells, LinksBecomeAnnotationsOfTheirPage)
{
  pdf->PDFLink(2, 3, QStringLiteral("Site"), QStringLiteral("http://example.org/p(1)"));
  // With no target given, the text itself serves as the address.
  pdf->PDFLink(2, 5, QStringLiteral("http://own.example"), {});
  pdf->PDFLink(2, 7, {}, {});  // nowhere to lead: no annotation
  pdf->PDFNewPage();
  const ParsedPdf parsed = finish();
  const QList<QByteArray> lines = page_lines(parsed, 1);
  EXPECT_TRUE(has_run(lines, {"(Site) Tj", "ET"}));
  // All three calls write their marked block, even the one that makes no annotation.
  EXPECT_EQ(lines_with(lines, "%DEBUT_LINK/%").size(), 3);
  // The content of page p is object 2 * p, so its "/Contents" entry identifies a page: 2 for the
  // first, 4 for the second.
  const int page = parsed.find_object("/Contents 2 0 R");
  const QByteArray object = parsed.object(page);
  // The rectangle starts at the text's baseline, and its other edge lies one font size lower:
  // 756.85 - 10 = 746.85. Unlike the content stream it is written with full precision.
  EXPECT_TRUE(object.contains("/Annots [<</Type /Annot /Subtype /Link /Rect [56.6929133858268 756.85062992126 "))
      << object.toStdString();
  // Brackets in an address must be escaped, as they delimit the PDF string.
  EXPECT_TRUE(object.contains("746.85062992126] /Border [0 0 0] /A <</S /URI /URI (http://example.org/p\\(1\\))>>>>\r\n"
                              "<</Type /Annot"));
  // The list closes right after the second link, which shows that the empty third one left nothing
  // behind.
  EXPECT_TRUE(object.contains("/URI (http://own.example)>>>>\r\n]\r\n/Contents 2 0 R"));
  EXPECT_FALSE(parsed.object(parsed.find_object("/Contents 4 0 R")).contains("/Annots"));
}
