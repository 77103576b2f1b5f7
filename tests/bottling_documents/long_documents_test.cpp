// Documents longer than a page, read back from the file: every line and every money figure is
// printed once, on the paper and above the band of the totals; each page repeats the heading and
// the column titles; the totals and closing blocks follow the last line; nothing is drawn over
// another text or under the letterhead.
#include "delivery_note_fixture.h"

#include "bottling_documents/tax_invoice.h"
#include "pdf/page_boxes.h"
#include "pdf/pdf_checks.h"

namespace {

using namespace delivery_test;

const QString kLongDocumentFonts = QStringLiteral("/usr/share/matplotlib/mpl-data/fonts/pdfcorefonts");

QMap<QString, Value> long_document(int company, const char* kind, const char* series, QDate day)
{
  return {{"company", company}, {"fill_empty", kind}, {"series", series}, {"sn", 1}, {"edt", day}, {"etm", "10:30"},
          {"party", "D1"}, {"billto", ""}, {"transport", "T1"}, {"driver", "Ram Lal"}, {"vehno", "RJ14GA1234"},
          {"mode", "ROAD"}, {"currency", "INR"}};
}

// Line n of a long document: 2 cases of 24 worth 1,000 + n with 0.50 of tax, so that each line's
// value (1,0nn.00) and its amount with the tax (1,0nn.50) are its own.
QMap<QString, Value> numbered_line(int n)
{
  return {{"id", "P01"},      {"qty", "Q01"},  {"prod", "COLA 300"}, {"pack", 24},   {"edpack", 24}, {"mrp", 10},
          {"complete", 2},    {"filledrate", 500}, {"filledamt", 1000 + n}, {"lst", 5}, {"lstamt", 0.5}};
}

QString value_of(int n)
{
  return QString::number(1000 + n) + QStringLiteral(".00");
}

QString amount_of(int n)
{
  return QString::number(1000 + n) + QStringLiteral(".50");
}

// The pre-GST page without what stands below its item table: the column rules that run on
// through the value lines are the page's own look.
PageLayout item_table(PageLayout page)
{
  page.words.removeIf([](const PlacedWord& w) { return w.box.bottom > 18.0; });
  return page;
}

class LongDocuments : public DeliveryNoteDatabase {
protected:
  static void SetUpTestSuite()
  {
    DeliveryNoteDatabase::SetUpTestSuite();
    for (int n = 1; n <= 55; ++n)
      add_line(long_document(101, "F", "LF", QDate(2024, 5, 10)), numbered_line(n));
    for (int n = 1; n <= 20; ++n) {
      QMap<QString, Value> empties = numbered_line(n);
      empties.insert(QStringLiteral("complete"), n);
      add_line(long_document(101, "D", "LD", QDate(2024, 5, 10)), empties);
    }
    for (int n = 1; n <= 35; ++n)
      add_line(long_document(101, "F", "LT", QDate(2016, 5, 10)), numbered_line(n));
    for (int n = 1; n <= 45; ++n) {
      add_line(long_document(8005, "F", "LW", QDate(2016, 11, 20)), numbered_line(n));
      QMap<QString, Value> remarked = numbered_line(n);
      remarked.insert(QStringLiteral("pty_name"), QStringLiteral("Received short, line %1 of 45 ok").arg(n, 2, 10, QLatin1Char('0')));
      add_line(long_document(101, "R", "LN", QDate(2016, 11, 20)), remarked);
    }
  }

  void SetUp() override
  {
    DeliveryNoteDatabase::SetUp();
    sign_in(101, QStringLiteral("Brim Valetta Bottlers"));
  }

  // The file's pages, checked by qpdf and poppler and for words off the paper or drawn over
  // another word or the letterhead.
  static QList<PageLayout> pages_of(const QString& pdf)
  {
    EXPECT_EQ(external_check_errors(pdf), QStringList());
    const QList<PageLayout> pages = page_layouts(pdf);
    EXPECT_EQ(layout_faults(pages), QStringList());
    return pages;
  }

  // The text stands once in the document, on the page and above the band that starts at `band`.
  static void expect_once_above(const QList<PageLayout>& pages, const QString& text, double band)
  {
    const QList<PhraseHit> hits = find_phrase(pages, text);
    ASSERT_EQ(hits.size(), 1) << text.toStdString();
    EXPECT_LE(hits[0].box.bottom, band) << text.toStdString();
  }

  // Lines 1 to `count` of the document: each one's value and amount once above the band, the
  // first `per_page` on the first of the pages, the others on the next.
  static void expect_numbered_lines(const QList<PageLayout>& pages, int count, double band, int per_page)
  {
    for (int n = 1; n <= count; ++n) {
      expect_once_above(pages, value_of(n), band);
      expect_once_above(pages, amount_of(n), band);
    }
    EXPECT_EQ(find_phrase(pages, amount_of(per_page))[0].page, pages[0].number);
    EXPECT_EQ(find_phrase(pages, amount_of(per_page + 1))[0].page, pages[1].number);
  }

  // The text stands once, on that page.
  static void expect_on_page(const QList<PageLayout>& pages, const QString& text, qsizetype page)
  {
    const QList<PhraseHit> hits = find_phrase(pages, text);
    ASSERT_EQ(hits.size(), 1) << text.toStdString();
    EXPECT_EQ(hits[0].page, page) << text.toStdString();
  }

  // The text stands once on every page.
  static void expect_on_every_page(const QList<PageLayout>& pages, const QString& text)
  {
    const QList<PhraseHit> hits = find_phrase(pages, text);
    ASSERT_EQ(hits.size(), pages.size()) << text.toStdString();
    for (qsizetype p = 0; p < hits.size(); ++p)
      EXPECT_EQ(hits[p].page, pages[p].number) << text.toStdString();
  }
};

// 55 lines: 33 on the landscape page above the total line, the rest on a second page.
TEST_F(LongDocuments, GstDeliveryNoteContinuesOnAFurtherPage)
{
  const QList<PageLayout> pages = pages_of(print(QStringLiteral("F"), QStringLiteral("LF"), 1, 1));
  ASSERT_EQ(pages.size(), 2);
  expect_numbered_lines(pages, 55, 16.0, 33);
  expect_on_every_page(pages, QStringLiteral("Delivery Note No.:101/FLF/000001"));
  expect_on_every_page(pages, QStringLiteral("PRODUCT PACK SIZE .HSN Code."));
  expect_on_page(pages, QStringLiteral("Continued Page 2"), 1);
  // 110 cases; 55,000 + 1,540 taxable and 27.50 of SGST.
  expect_on_page(pages, QStringLiteral("Total INR 110 - - 56540.00 27.50"), 2);
  expect_on_page(pages, QStringLiteral("Amount In Words :"), 2);
  expect_on_page(pages, QStringLiteral("Prepared by Checked By Shipping Incharge Dealer/Driver"), 2);
}

// An empties line prints its bottles and its shells: the two stay together on one page.
TEST_F(LongDocuments, EmptiesLinesKeepTheirBottlesAndShellsTogether)
{
  const QList<PageLayout> pages = pages_of(print(QStringLiteral("D"), QStringLiteral("LD"), 1, 1));
  ASSERT_EQ(pages.size(), 2);
  int lines = 0;
  for (const PageLayout& page : pages) {
    int bottles = 0, shells = 0;
    for (const PlacedWord& w : page.words) {
      if (w.text != u"Bottles" && w.text != u"Shells")
        continue;
      (w.text == u"Bottles" ? bottles : shells) += 1;
      EXPECT_LE(w.box.bottom, 16.0);
    }
    EXPECT_EQ(bottles, shells) << "page " << page.number;
    lines += bottles;
  }
  EXPECT_EQ(lines, 20);
  expect_on_page(pages, QStringLiteral("Amount In Words :"), 2);
}

// 45 lines of the other country's goods note before GST, in its wide layout: every column on the
// portrait page, 40 rows a page above the totals.
TEST_F(LongDocuments, PreGstWideNoteFitsThePageAndContinues)
{
  sign_in(8005, QStringLiteral("Brim Valetta Mocambique"));
  const QList<PageLayout> pages = pages_of(print_pre_gst(QStringLiteral("F"), QStringLiteral("LW"), 1, 1));
  ASSERT_EQ(pages.size(), 2);
  expect_numbered_lines(pages, 45, 18.0, 40);
  expect_on_every_page(pages, QStringLiteral(".IVA %. IVA . Value .Value"));
  expect_on_page(pages, QStringLiteral("Continued Page 2"), 1);
  // 90 cases; 45,000 + 1,035 of value, 22.50 of tax, 46,057.50 in all.
  expect_on_page(pages, QStringLiteral("Total .MZN 90"), 2);
  expect_on_page(pages, QStringLiteral(".46035.00. . 22.50. 46057.50."), 2);
  expect_on_page(pages, QStringLiteral("Prepared by Checked By Shipping Incharge Dealer/Driver"), 2);
  // The column lines of the wide layout part its columns.
  for (const PageLayout& page : pages)
    EXPECT_EQ(words_cut_by_rules(item_table(page)), QStringList());
}

// The narrow layout's last column, the line's remark, lies on the page too.
TEST_F(LongDocuments, PreGstNarrowNoteKeepsItsRemarksOnThePage)
{
  const QList<PageLayout> pages = pages_of(print_pre_gst(QStringLiteral("R"), QStringLiteral("LN"), 1, 1));
  ASSERT_EQ(pages.size(), 2);
  for (int n = 1; n <= 45; ++n)
    expect_once_above(pages, QStringLiteral("line %1 of 45 ok").arg(n, 2, 10, QLatin1Char('0')), 18.0);
  expect_on_page(pages, QStringLiteral("Total Liquid Value 46057.50"), 2);
  expect_on_page(pages, QStringLiteral("Good/Leak/Open -->"), 2);
  for (const PageLayout& page : pages)
    EXPECT_EQ(words_cut_by_rules(item_table(page)), QStringList());
}

// 35 lines: 30 on the first page of the invoice, 5 on the second, which carries the totals; each
// copy is a set of its own.
TEST_F(LongDocuments, TaxInvoiceContinuesOnAFurtherPage)
{
  bool print = true;
  int copies = 2;
  const QString pdf = bottling_documents::PRINT_TAX_INVOICE(ctx(), QStringLiteral("F"), QStringLiteral("LT"), 1, print,
                                                            copies, 100, kLongDocumentFonts);
  const QList<PageLayout> pages = pages_of(pdf);
  ASSERT_EQ(pages.size(), 4);
  const QList<PageLayout> copy[] = {pages.mid(0, 2), pages.mid(2, 2)};
  for (const QList<PageLayout>& set : copy) {
    expect_numbered_lines(set, 35, 18.0, 30);
    expect_on_every_page(set, QStringLiteral("No Product Name Size M.R.P Quantity"));
    expect_on_page(set, QStringLiteral("Continued Page 2"), set[0].number);
    // 70 cases; 35,000 + 630 of goods and 17.50 of tax.
    expect_on_page(set, QStringLiteral("70.00 35630.00 - 17.50 35647.50"), set[1].number);
    expect_on_page(set, QStringLiteral("Customer Signature"), set[1].number);
  }
  EXPECT_EQ(find_phrase(copy[0], QStringLiteral("(Original)")).size(), 2);
  EXPECT_EQ(find_phrase(copy[1], QStringLiteral("(Transporter Copy)")).size(), 2);
}

} // namespace
