// The sale documents on their paper, read back from the file: every line and figure once, on the
// page and above the totals, each text in a place of its own and the columns ruled where they are
// printed. (The fixture's print() checks every document for words off the paper or drawn over
// another word or a picture.)
#include "sale_document_fixture.h"

namespace {

using namespace sales_test;

// The frame's right edge, and the top of the totals band of the sale kinds.
constexpr double kFrameRight = 0.27 + 20.56;
constexpr double kSaleTotalsTop = 25.25;

// The words of a page with this text on the line of `line_y` (a header line's y).
QList<PlacedWord> words_on_line(const PageLayout& page, const QString& text, double line_y)
{
  QList<PlacedWord> found;
  for (const PlacedWord& w : page.words)
    if (w.text == text && w.box.top < line_y && w.box.bottom > line_y - 0.1)
      found << w;
  return found;
}

class SaleDocumentLayout : public SaleDocumentTest {};

// Ship-to and bill-to columns: each party's state code stands right after its "Code:" label, inside
// the frame.
TEST_F(SaleDocumentLayout, EachStateCodeAfterItsLabel)
{
  const QString path = print(document(QStringLiteral("Sale"), "P5", {{QStringLiteral("Orange Soda"), 1, 100}}));
  const QList<PageLayout> pages = page_layouts(path);
  ASSERT_EQ(pages.size(), 1);
  const QList<PlacedWord> labels = words_on_line(pages[0], QStringLiteral("Code:"), 7.6);
  ASSERT_EQ(labels.size(), 2);
  const struct {
    const char* code;
    const PlacedWord& label;
  } parties[] = {{"08", labels[0]}, {"24", labels[1]}}; // the site in Rajasthan, billed to Gujarat
  for (const auto& p : parties) {
    SCOPED_TRACE(p.code);
    const QList<PlacedWord> codes = words_on_line(pages[0], QString::fromLatin1(p.code), 7.6);
    ASSERT_EQ(codes.size(), 1);
    EXPECT_GE(codes[0].box.left, p.label.box.right);
    EXPECT_LT(codes[0].box.left - p.label.box.right, 0.5);
    EXPECT_LE(codes[0].box.right, kFrameRight);
  }
}

// The column lines of the frame follow the table printed: a party of the company's state gets the
// SGST and CGST columns, another state's party and a foreign party (whose state has no code) the
// IGST columns, and no column line cuts through a heading or a figure.
TEST_F(SaleDocumentLayout, ColumnLinesFollowTheColumnsPrinted)
{
  const struct {
    const char* party;
    const char* heading;
  } cases[] = {{"P1", "SGST"}, {"P2", "IGST"}, {"P3", "IGST"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.party);
    const QString path =
      print(document(QStringLiteral("Sale"), c.party, {{QStringLiteral("Orange Soda"), 12, 100, 5, 9, 9, 18, 12}}));
    const QList<PageLayout> pages = page_layouts(path);
    ASSERT_EQ(pages.size(), 1);
    EXPECT_EQ(find_phrase(pages, QString::fromLatin1(c.heading)).size(), 1);
    EXPECT_EQ(words_cut_by_rules(pages[0]), QStringList());
  }
}

// With the transport block off the company's name and address stand in its place, and no transport
// value is printed over them; with it on the values stand after their labels.
TEST_F(SaleDocumentLayout, TransportValuesStandWithTheirLabels)
{
  t.ctx.CS_BRIMVALETTA.exec(QStringLiteral("UPDATE brimvaletta SET company_address='Plot 4, Road No. 7, Vishwakarma "
                                           "Industrial Area, Near Water Tank, Jaipur, Rajasthan 302013' WHERE company=8"));
  t.ctx.RS_BRIMVALETTA.Requery();
  const QList<Line> one{{QStringLiteral("Orange Soda"), 1, 100, 0, 9, 9}};
  set_flags(0, 1, 0);
  const QList<PageLayout> company_block = page_layouts(print(document(QStringLiteral("Sale"), "P1", one)));
  EXPECT_EQ(find_phrase(company_block, QStringLiteral("Vishwakarma Industrial")).size(), 1);
  EXPECT_TRUE(find_phrase(company_block, QStringLiteral("RJ14GA1234")).isEmpty());

  set_flags(1, 0, 0);
  const QList<PageLayout> transport = page_layouts(print(document(QStringLiteral("Sale"), "P1", one)));
  const struct {
    const char* label;
    const char* value;
  } fields[] = {{"Transport Mode :", "N/a"}, {"Vehicle Number :", "RJ14GA1234"}, {"Reverse Charge (Y/N):", "N"}};
  for (const auto& f : fields) {
    SCOPED_TRACE(f.label);
    const QList<PhraseHit> label = find_phrase(transport, QString::fromLatin1(f.label));
    ASSERT_EQ(label.size(), 1);
    const QList<PlacedWord> value = words_on_line(transport[0], QString::fromLatin1(f.value), label[0].box.bottom);
    ASSERT_EQ(value.size(), 1);
    EXPECT_GE(value[0].box.left, label[0].box.right - 0.25);
  }
}

// A line whose serial-number rows would run into the totals goes to the next page whole: every line
// and every serial number is printed once, above the totals band.
TEST_F(SaleDocumentLayout, LinesWithTheirSerialNumbersStayAboveTheTotals)
{
  QList<Line> lines;
  for (int i = 1; i <= 18; ++i) // 8.4 + 18 x 0.8 = 22.8: the 19th line starts at 23.2
    lines << Line{QStringLiteral("Item %1").arg(i), 1, 10, 0, 9, 9};
  QStringList serials;
  for (int n = 1; n <= 40; ++n)
    serials << QStringLiteral("SN%1").arg(n, 3, 10, QLatin1Char('0'));
  Line counted{QStringLiteral("Item 19"), 1, 10, 0, 9, 9};
  counted.serials = serials.join(u' '); // ten rows of 24
  lines << counted;
  const QString path = print(document(QStringLiteral("Sale"), "P1", lines));
  const QList<PageLayout> pages = page_layouts(path);
  ASSERT_EQ(pages.size(), 2);
  QStringList wanted = serials;
  for (int i = 1; i <= 19; ++i)
    wanted << QStringLiteral("Item %1").arg(i);
  for (const QString& text : wanted) {
    SCOPED_TRACE(text.toStdString());
    const QList<PhraseHit> hits = find_phrase(pages, text);
    ASSERT_EQ(hits.size(), 1);
    EXPECT_LE(hits[0].box.bottom, kSaleTotalsTop);
  }
  EXPECT_EQ(find_phrase(pages, QStringLiteral("Item 19"))[0].page, 2);
  // 19 lines of 10 with 9 % SGST and CGST.
  EXPECT_EQ(find_phrase(pages, QStringLiteral("Total 19 - 190.00 17.10 17.10 0 224.20")).size(), 1);
}

} // namespace
