// How the documents' pages fit what they print: a money figure is kept whole and set smaller where
// its column (less a rule through it, or the text just before it) is too short for it, never below
// 6 pt: a document widens the column of a figure that does not fit in that, taking the room from its
// product names; a text of a block wraps at blanks and punctuation, and a block too full for its
// place is set smaller or, past the smallest type, cut, but never leaves its edges.
#include "bottling_documents/column_plan.h"
#include "bottling_documents/figure_line.h"
#include "bottling_documents/text_block.h"

#include "support/test_doubles.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace bottling_documents;

// One character of Courier 8.
const double kAdvance8 = courier_advance(8);

TEST(WrappedLines, BreakAfterBlanksAndPunctuationOrCutALongWord)
{
  struct Case {
    const char* name;
    QString text;
    int width, hang;
    QStringList lines;
  };
  const Case cases[] = {
    {"fits", "one two three", 20, 0, {"one two three"}},
    {"at a blank", "one two three", 7, 0, {"one two", "three"}},
    {"after a comma and a hyphen", "Plot 4, Area-II, Jaipur", 10, 0, {"Plot 4,", "Area-II,", "Jaipur"}},
    {"a word longer than the line", "abcdefghijkl", 5, 0, {"abcde", "fghij", "kl"}},
    {"past a label", "Name : aaa bbb ccc", 12, 7, {"Name : aaa", "bbb", "ccc"}},
    {"leading blanks kept", "   T.I.N : X", 20, 0, {"   T.I.N : X"}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(wrapped_lines(c.text, c.width, c.hang), c.lines) << c.name;
}

// Every line of the block stays within its edges and the corner it leaves free.
void expect_within(const QList<PageText>& lines, const BlockEdges& edges)
{
  for (const PageText& l : lines) {
    EXPECT_LE(l.x + l.text.size() * courier_advance(l.size), edges.right + 1e-6) << l.text.toStdString();
    EXPECT_LE(l.y + courier_descent(l.size), edges.bottom + 1e-6) << l.text.toStdString();
    if (edges.corner_top > 0 && l.y + courier_descent(l.size) > edges.corner_top) {
      EXPECT_LE(l.x + l.text.size() * courier_advance(l.size), edges.corner_left + 1e-6) << l.text.toStdString();
    }
    EXPECT_GE(l.size, 5);
  }
}

QString words_of(const QList<PageText>& lines)
{
  QStringList words;
  for (const PageText& l : lines)
    words << l.text.simplified();
  return words.join(u' ');
}

TEST(FitBlock, TextsThatFitKeepTheirPlacesAndSizes)
{
  const QList<PageText> texts = {{9, kBold, 1.0, 3.0, QStringLiteral("Short")}, {8, kRegular, 1.5, 3.3, QStringLiteral("Also short")}};
  const QList<PageText> lines = fit_block(texts, {10, 4});
  ASSERT_EQ(lines.size(), 2);
  for (qsizetype i = 0; i < 2; ++i) {
    EXPECT_EQ(lines[i].text, texts[i].text);
    EXPECT_EQ(lines[i].size, texts[i].size);
    EXPECT_EQ(lines[i].style, texts[i].style);
    EXPECT_DOUBLE_EQ(lines[i].x, texts[i].x);
    EXPECT_DOUBLE_EQ(lines[i].y, texts[i].y);
  }
}

// A text ten characters of Courier 8 wide at most: the first wraps onto a line of its own and the
// next text moves down by the step between them.
TEST(FitBlock, ALongTextWrapsAndMovesTheTextsBelowDown)
{
  const double right = 1 + 10 * kAdvance8 + 0.01;
  const QList<PageText> lines =
    fit_block({{8, kRegular, 1, 3.0, QStringLiteral("aaaa bbbb cccc")}, {8, kRegular, 1, 3.3, QStringLiteral("next")}},
              {right, 5});
  ASSERT_EQ(lines.size(), 3);
  EXPECT_EQ(lines[0].text, QStringLiteral("aaaa bbbb"));
  EXPECT_EQ(lines[1].text, QStringLiteral("cccc"));
  EXPECT_EQ(lines[2].text, QStringLiteral("next"));
  EXPECT_DOUBLE_EQ(lines[1].y, 3.3);
  EXPECT_DOUBLE_EQ(lines[2].y, 3.6);
  EXPECT_EQ(lines[2].size, 8);
}

// Too full for its place, a block is set smaller and its words all stay; past the smallest type a
// text gives up its last lines; a corner of the block stays free. Every line within the edges.
TEST(FitBlock, AFullBlockIsSetSmallerOrCutWithinItsEdges)
{
  const QString address = QStringLiteral("Plot No. 123, Sector 45, Industrial Area Phase II, Near Railway Crossing");
  struct Case {
    const char* name;
    QList<PageText> texts;
    BlockEdges edges;
    bool whole;
  };
  const Case cases[] = {
    {"two lines where one was",
     {{10, kBold, 1, 3.0, address}, {9, kRegular, 1, 3.3, QStringLiteral("Jaipur")}},
     {13, 3.5},
     true},
    {"far too long",
     {{10, kBold, 1, 3.0, address.repeated(4)}, {9, kRegular, 1, 3.3, QStringLiteral("Jaipur")}},
     {13, 3.5},
     false},
    {"a corner left free",
     {{9, kRegular, 1, 3.0, QStringLiteral("Name")}, {9, kRegular, 1, 3.3, address}, {9, kRegular, 1, 3.6, address}},
     {14, 4.0, 8, 3.45},
     true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QList<PageText> lines = fit_block(c.texts, c.edges);
    expect_within(lines, c.edges);
    EXPECT_LT(lines.first().size, c.texts.first().size);
    if (c.whole)
      EXPECT_EQ(words_of(lines), words_of(c.texts));
    else
      EXPECT_TRUE(words_of(lines).endsWith(QStringLiteral("Jaipur")));
  }
}

TEST(FitBlock, ReadingOrderGoesLineByLineKeepingEachLinesOrder)
{
  const QList<PageText> order = in_reading_order({{8, 0, 10, 3.0, QStringLiteral("right 1")},
                                                  {8, 0, 10, 3.3, QStringLiteral("right 2")},
                                                  {8, 0, 1, 3.0, QStringLiteral("left 1")},
                                                  {8, 0, 1, 3.3, QStringLiteral("left 2")}});
  EXPECT_EQ(words_of(order), QStringLiteral("right 1 left 1 right 2 left 2"));
}

TEST(MoneyColumn, KeepsTheFigureBesideItsCell)
{
  TestContext t;
  struct Case {
    double amount;
    int width;
    QString text;
    QString figure; // empty: none
  };
  const Case cases[] = {
    {1234.5, 10, "   1234.50", "1234.50"},
    {-1234567.89, 10, "**********", "-1234567.89"},
    {0, 10, "     -    ", ""},
  };
  for (const Case& c : cases) {
    const FigureLine line = QStringLiteral("AB") + money(t.ctx, c.amount, c.width);
    EXPECT_EQ(line.text, QStringLiteral("AB") + c.text) << c.amount;
    if (c.figure.isEmpty()) {
      EXPECT_TRUE(line.figures.isEmpty()) << c.amount;
      continue;
    }
    ASSERT_EQ(line.figures.size(), 1);
    EXPECT_EQ(line.figures[0].start, 2);
    EXPECT_EQ(line.figures[0].width, c.width);
    EXPECT_EQ(line.figures[0].text, c.figure);
  }
}

// A figure written at x 0.4 in Courier 8 on the line at y 10, in a column of 10 characters from
// the third: right-aligned at the column's end, in the largest size its room holds.
TEST(MoneyColumn, AFigureShortOfRoomIsSetSmallerNeverCut)
{
  TestContext t;
  const double column_left = 0.4 + 2 * kAdvance8, column_right = 0.4 + 12 * kAdvance8;
  const Rule through_first_character{column_left + 0.5 * kAdvance8, 5, column_left + 0.5 * kAdvance8, 16};
  const Rule ending_above{column_left + 0.5 * kAdvance8, 5, column_left + 0.5 * kAdvance8, 9.5};
  struct Case {
    const char* name;
    QString before;
    double amount;
    QList<Rule> rules;
    int size;
    bool in_line;
  };
  const Case cases[] = {
    {"fits after a blank", "  ", 1234567.89, {}, 8, true},
    // A figure keeps a blank from the text before it: nine characters of room.
    {"fills its column after a word", "AB", 1234567.89, {}, 7, false},
    // After the point or bar that parts the columns it may stand right there.
    {"fills its column after a point", " .", 1234567.89, {}, 8, true},
    {"short enough after a word", "AB", 12345.67, {}, 8, true},
    // 11 characters in 9: 8 x 9 / 11 points.
    {"wider than its column", "AB", -1234567.89, {}, 6, false},
    // A rule through the column's first character leaves 9.25 characters: 8 x 9.25 / 10 points.
    {"a rule through its column", "  ", 1234567.89, {through_first_character}, 7, false},
    {"a rule that ends above the line", "  ", 1234567.89, {ending_above}, 8, true},
  };
  for (const Case& c : cases) {
    const FigureLine line = c.before + money(t.ctx, c.amount, 10);
    const PlacedFigure placed = place_figure(line, line.figures[0], 0.4, 10, 8, c.rules);
    EXPECT_EQ(placed.size, c.size) << c.name;
    EXPECT_EQ(placed.in_line, c.in_line) << c.name;
    EXPECT_NEAR(placed.x + line.figures[0].text.size() * courier_advance(placed.size), column_right, 1e-9) << c.name;
  }
}

// A table in Courier 8 from x 0.4 whose lines are a product name of 10 characters, a count of 4 and
// a money column of 10, ruled between the columns from y 5 to 16: the product names give what a
// figure needs at 6 pt (10.5 characters of 8 pt for 14 characters), keeping 4 characters, and the
// count and every rule after the names move over with the column.
TEST(ColumnPlan, AFigureTooWideAtSixPointsWidensItsColumnFromTheProductNames)
{
  TestContext t;
  const TableGrid grid{0.4, 8, 5, 16, 10, 4};
  const auto at = [](double column) { return 0.4 + column * kAdvance8; };
  // The rules between the names and the counts and between the counts and the figures, and the
  // frame's side left of the names.
  const QList<Rule> rules = {{at(10.5), 5, at(10.5), 16}, {at(15.5), 5, at(15.5), 16}, {0.3, 5, 0.3, 16}};
  const auto line = [&](const char* name, double amount) {
    return QString::fromLatin1(name).leftJustified(10, u' ', true) + u' ' + QStringLiteral("  12") + u' '
           + money(t.ctx, amount, 10);
  };
  struct Case {
    const char* name;
    double amount;
    qsizetype chars; // given by the names
    QString text;    // the line once widened (the figure apart, where its column shows asterisks)
    int size;
  };
  const Case cases[] = {
    {"fits", 1234567.89, 0, "COLA REGUL   12 1234567.89", 8},
    // 14 characters at 6 pt need 10.5 of 8 pt where the rule before the column leaves 10 - 0.25.
    {"a crore negative", -1234567890.12, 1, "COLA REGU   12 ***********", 6},
    // 24 characters would need 18: the names give the 6 they can, the figure stays at 6 pt.
    {"past what the names can give", -1e19, 6, "COLA   12 ****************", 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const FigureLine original = line("COLA REGULAR", c.amount);
    const ColumnPlan plan = ColumnPlan::widen(grid, {TableLine{original, 10}}, rules);
    const FigureLine widened = plan.line(original);
    EXPECT_EQ(widened.text, c.text);
    ASSERT_EQ(widened.figures.size(), 1);
    EXPECT_EQ(widened.figures[0].start, 16 - c.chars);
    EXPECT_EQ(widened.figures[0].width, 10 + c.chars);
    const QList<Rule> moved = plan.rules(rules);
    ASSERT_EQ(moved.size(), 3);
    EXPECT_NEAR(moved[0].x1, at(10.5 - c.chars), 1e-9);
    EXPECT_NEAR(moved[1].x1, at(15.5 - c.chars), 1e-9);
    EXPECT_NEAR(moved[2].x1, 0.3, 1e-9);
    const PlacedFigure placed = place_figure(widened, widened.figures[0], 0.4, 10, 8, moved);
    EXPECT_EQ(placed.size, c.size);
    EXPECT_NEAR(placed.x + widened.figures[0].text.size() * courier_advance(placed.size), at(26), 1e-9);
  }
}

// A heading moves as the lines do: its column marks stay on their rules (a mark in the widened
// column's first character moves with it), and a label across the columns keeps its words.
TEST(ColumnPlan, HeadingsAndLabelsMoveWithTheColumns)
{
  TestContext t;
  const TableGrid grid{0.4, 8, 5, 16, 10, 4};
  const QList<Rule> rules = {{0.4 + 15.5 * kAdvance8, 5, 0.4 + 15.5 * kAdvance8, 16}};
  const FigureLine line = QStringLiteral("COLA").leftJustified(10) + QStringLiteral("   12") + u' '
                          + money(t.ctx, -1234567890.12, 10);
  const ColumnPlan plan = ColumnPlan::widen(grid, {TableLine{line, 10}}, rules);
  EXPECT_EQ(plan.text(QStringLiteral("PRODUCT     C/S.    AMOUNT")), QStringLiteral("PRODUCT    C/S.     AMOUNT"));
  EXPECT_EQ(plan.text(QStringLiteral("PRODUCT     C/S .AMOUNT")), QStringLiteral("PRODUCT    C/S . AMOUNT"));
  EXPECT_EQ(plan.text(QStringLiteral("            Grand Total")), QStringLiteral("            Grand Total"));
}

} // namespace
