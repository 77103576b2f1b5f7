// The tax invoice, credit note and sampling challan: the page of each copy laid out as a list of
// texts (labels, serial numbers, quantities and totals worked out by hand), the taller letterhead
// of one company moving the page down, and the PDF written with one page per copy, shown or sent
// to the printer by the company's rule, and matched with the page as it was looked at and kept.
#include "delivery_note_fixture.h"

#include "bottling_documents/tax_invoice.h"
#include "pdf/pdf_checks.h"

namespace {

using namespace delivery_test;
using namespace bottling_documents;

const QString kFontsFolder = QStringLiteral("/usr/share/matplotlib/mpl-data/fonts/pdfcorefonts");

QMap<QString, Value> invoice(int company, const char* kind, const char* series, int number, const char* billto)
{
  return {{"company", company}, {"fill_empty", kind}, {"series", series},  {"sn", number},
          {"edt", QDate(2016, 5, 10)}, {"etm", "10:30"}, {"party", "D1"},   {"billto", billto},
          {"transport", "T1"},  {"driver", "Ram Lal"}, {"mode", "ROAD"},    {"vehno", "RJ14GA1234"},
          {"ftype", "F-FORM"},  {"form", "F/123"},     {"currency", "INR"}};
}

// 2 cases and 6 loose bottles, a line of nothing, and a combination pack.
const QList<QMap<QString, Value>> kInvoiceLines = {
  {{"prod", "COLA 300"}, {"pack", 24}, {"edpack", 24}, {"mrp", 10}, {"complete", 2}, {"bottle", 6},
   {"filledrate", 200}, {"filledamt", 450}, {"discount", 10}, {"discountam", 22.5}, {"lst", 5}, {"lstamt", 21.38},
   {"frtamt", 30}, {"emptyamt", 250}},
  {{"prod", "ORANGE 300"}, {"pack", 24}, {"edpack", 24}, {"complete", 0}, {"bottle", 0}, {"filledamt", 0}},
  {{"prod", "LEMON 300"}, {"pack", 12}, {"edpack", 24}, {"mrp", 10}, {"complete", 1}, {"filledrate", 100},
   {"filledamt", 100}, {"lst", 5}, {"lstamt", 5}},
};

// One line of 4 cases of 200 in the GST era with cess at 12 %: IGST at 28 % to a party of another
// state, SGST and CGST at 14 % each within the state; 1,120.00 either way.
const QMap<QString, Value> kInterStateLine = {
  {"id", "P01"}, {"qty", "Q01"}, {"prod", "COLA 300"}, {"pack", 24}, {"edpack", 24}, {"mrp", 10}, {"complete", 4},
  {"filledrate", 200}, {"filledamt", 800}, {"othertax", 28}, {"othertaxamt", 224}, {"taxcess", 12}, {"taxcessamt", 96}};
const QMap<QString, Value> kIntraStateLine = {
  {"id", "P01"}, {"qty", "Q01"}, {"prod", "COLA 300"}, {"pack", 24}, {"edpack", 24}, {"mrp", 10}, {"complete", 4},
  {"filledrate", 200}, {"filledamt", 800}, {"lst", 14}, {"lstamt", 112}, {"cst", 14}, {"cstamt", 112},
  {"taxcess", 12}, {"taxcessamt", 96}};

QMap<QString, Value> gst_document(const char* kind, int number, const char* party)
{
  QMap<QString, Value> header = invoice(101, kind, "GI", number, "");
  header.insert(QStringLiteral("edt"), QDate(2024, 5, 10));
  header.insert(QStringLiteral("party"), QString::fromLatin1(party));
  return header;
}

class TaxInvoice : public DeliveryNoteDatabase {
protected:
  static void SetUpTestSuite()
  {
    DeliveryNoteDatabase::SetUpTestSuite();
    for (const auto& line : kInvoiceLines) {
      add_line(invoice(101, "F", "2017-2018A", 15, ""), line);
      add_line(invoice(101, "U", "SM", 2, "D2"), line);
      add_line(invoice(8005, "F", "IF", 3, ""), line);
    }
    // Half a paisa of tax on each line.
    for (int line = 0; line < 2; ++line)
      add_line(invoice(101, "F", "HP", 16, ""), {{"prod", "COLA 300"},
                                                 {"pack", 24},
                                                 {"edpack", 24},
                                                 {"complete", 1},
                                                 {"filledrate", 100},
                                                 {"filledamt", 100},
                                                 {"lst", 5},
                                                 {"lstamt", 10.125}});
    // Goods of 9,999,990.00 and freight of 100.00: a grand total one figure longer than the totals.
    add_line(invoice(101, "F", "GT", 17, ""), {{"prod", "COLA 300"},
                                               {"pack", 24},
                                               {"edpack", 24},
                                               {"complete", 1},
                                               {"filledrate", 9999990},
                                               {"filledamt", 9999990},
                                               {"frtamt", 100}});
    add_line(gst_document("F", 21, "D2"), kInterStateLine);
    add_line(gst_document("F", 22, "D1"), kIntraStateLine);
    add_line(gst_document("R", 23, "D2"), kInterStateLine);
    add_line(gst_document("U", 24, "D1"), kIntraStateLine);
  }

  void SetUp() override
  {
    DeliveryNoteDatabase::SetUp();
    sign_in(101, QStringLiteral("Brim Valetta Bottlers"));
  }

  QString print_invoice(const QString& kind, const QString& series, int number, bool print, int copies,
                        double amount = 100)
  {
    return PRINT_TAX_INVOICE(ctx(), kind, series, number, print, copies, amount, kFontsFolder);
  }

  static QStringList texts_of(const QList<InvoiceText>& texts)
  {
    QStringList out;
    for (const InvoiceText& t : texts)
      out << t.text.simplified();
    return out;
  }
};

TEST_F(TaxInvoice, BodyLinesSkipEmptyLinesAndTotalOnlyWholeCases)
{
  const InvoiceDocument doc =
    read_invoice_document(db(), 101, QStringLiteral("F"), QStringLiteral("2017-2018A"), 15);
  ASSERT_EQ(doc.lines.size(), 3);
  const QStringList texts =
    texts_of(invoice_page_texts(ctx(), doc, {QStringLiteral("F"), true, 100, 101, QStringLiteral("SUPERVISOR")}, 0));
  expect_text_in_order(texts.join(u'\n'),
                  {QStringLiteral("TAX INVOICE"), QStringLiteral("(Original)"), QStringLiteral("Tax Invoice No.:"),
                   QStringLiteral("Dated :"), QStringLiteral("101/F/18A/000015"), QStringLiteral("10/05/2016"),
                   // No bill-to party: the customer is the party shipped to, in both columns.
                   QStringLiteral("Shree Ganesh Agencies"), QStringLiteral("Shree Ganesh Agencies"),
                   QStringLiteral("TIN : TIN-08-111"), QStringLiteral("TIN : TIN-08-111"),
                   QStringLiteral("CST : CST-08-222"), QStringLiteral("CST : CST-08-222"),
                   QStringLiteral("VAT /CST"), QStringLiteral("M.R.P"),
                   QStringLiteral("1 COLA 300 24 10.00 2.25 200.000 450.00 10.00 22.50 5.00 21.38 199.50 448.88"),
                   // The line of nothing has no number: the serial numbers run on.
                   QStringLiteral("2 COMBI-LEMON 300 12 10.00 1.00 100.000 100.00 5.00 5.00 105.00 105.00"),
                   QStringLiteral("3.00 550.00 22.50 26.38 553.88"), QStringLiteral("30.00"), QStringLiteral("583.88"),
                   QStringLiteral("Ram Lal"), QStringLiteral("ROAD"), QStringLiteral("Roadways Carriers"),
                   QStringLiteral("RJ14GA1234"),
                   QStringLiteral("F-FORM"), QStringLiteral("F/123"), QStringLiteral("Total"),
                   QStringLiteral("Freight Charges"), QStringLiteral("Grand Total INR"),
                   QStringLiteral("For Brim Valetta Bottlers"),
                   QStringLiteral("Security Deposit for Returnable Empty Glass Bottles & Shells"),
                   QStringLiteral("INR 250.00/-"), QStringLiteral("Authorised Signatory"),
                   QStringLiteral("Customer Signature"), QStringLiteral("SUPERVISOR 10-May-2016 10:30")});
  EXPECT_FALSE(texts.join(u'\n').contains(QStringLiteral("ORANGE")));
}

// The lines print their tax and total to the paise; the totals and the grand total add the
// printed figures.
TEST_F(TaxInvoice, TotalsAddThePrintedFigures)
{
  const InvoiceDocument doc = read_invoice_document(db(), 101, QStringLiteral("F"), QStringLiteral("HP"), 16);
  const QStringList texts = texts_of(
    invoice_page_texts(ctx(), doc, {QStringLiteral("F"), true, 100, 101, QStringLiteral("SUPERVISOR")}, 0));
  expect_text_in_order(texts.join(u'\n'), {QStringLiteral("1 COLA 300 24 1.00 100.000 100.00 5.00 10.13 110.13 110.13"),
                                           QStringLiteral("2 COLA 300 24 1.00 100.000 100.00 5.00 10.13 110.13 110.13"),
                                           QStringLiteral("2.00 200.00 - 20.26 220.26")});
  EXPECT_TRUE(texts.contains(QStringLiteral("220.26"))) << "grand total";
}

struct LabelCase {
  const char* name;
  QString kind;
  double amount;
  int company;
  bool print;
  int copy;
  QString title, label, copy_label;
};

TEST_F(TaxInvoice, TitlesNumberLabelsAndCopyLabels)
{
  const InvoiceDocument doc =
    read_invoice_document(db(), 101, QStringLiteral("F"), QStringLiteral("2017-2018A"), 15);
  const LabelCase cases[] = {
    {"first copy", "F", 100, 101, true, 0, "TAX INVOICE", "Tax Invoice No.:", "(Original)"},
    {"second copy", "F", 100, 101, true, 1, "TAX INVOICE", "Tax Invoice No.:", "(Transporter Copy)"},
    {"third copy", "F", 100, 101, true, 2, "TAX INVOICE", "Tax Invoice No.:", "(Shipping Copy)"},
    {"fourth copy", "F", 100, 101, true, 3, "TAX INVOICE", "Tax Invoice No.:", "(Shipping Copy)"},
    {"not printed", "F", 100, 101, false, 0, "TAX INVOICE", "Tax Invoice No.:", ""},
    {"negative amount", "F", -100, 101, true, 0, "TAX INVOICE", "Credit Note", "(Original)"},
    {"sale return", "R", 100, 101, true, 0, "TAX INVOICE", "Credit Note", "(Original)"},
    {"excisable sale return", "V", 100, 101, true, 0, "TAX INVOICE", "Credit Note", "(Original)"},
    {"samples", "U", 100, 101, true, 0, "F.O.C GATE PASS SAMPLING CHALLAN", "Challan No.:", "(Original)"},
  };
  for (const LabelCase& c : cases) {
    const QList<InvoiceText> texts =
      invoice_page_texts(ctx(), doc, {c.kind, c.print, c.amount, c.company, QString()}, c.copy);
    EXPECT_EQ(texts[0].text.trimmed(), c.title) << c.name;
    const QStringList all = texts_of(texts);
    EXPECT_TRUE(all.contains(c.label)) << c.name;
    if (c.copy_label.isEmpty())
      EXPECT_FALSE(all.contains(QStringLiteral("(Original)"))) << c.name;
    else
      EXPECT_TRUE(all.contains(c.copy_label)) << c.name;
  }
}

// The taller letterhead moves everything from the number line to the signatures down by 1.5 cm;
// the title, the copy label, the customer's signature and the stamp lines stay, and so does the
// frame's bottom edge.
TEST_F(TaxInvoice, TallerLetterheadMovesThePageDown)
{
  const InvoiceDocument doc =
    read_invoice_document(db(), 101, QStringLiteral("F"), QStringLiteral("2017-2018A"), 15);
  const QList<InvoiceText> plain = invoice_page_texts(ctx(), doc, {QStringLiteral("F"), true, 100, 9018, {}}, 0);
  const QList<InvoiceText> tall = invoice_page_texts(ctx(), doc, {QStringLiteral("F"), true, 100, 9017, {}}, 0);
  ASSERT_EQ(plain.size(), tall.size());
  int unmoved = 0;
  for (qsizetype i = 0; i < plain.size(); ++i) {
    const double moved = tall[i].y - plain[i].y;
    if (moved == 0)
      ++unmoved;
    else
      EXPECT_DOUBLE_EQ(moved, 1.5) << plain[i].text.toStdString();
  }
  EXPECT_EQ(unmoved, 5); // title, copy label, customer signature, stamp and credit line
  EXPECT_DOUBLE_EQ(plain.last().y, 29.5);
  const QList<InvoiceRule> plain_rules = invoice_rules(9018);
  const QList<InvoiceRule> tall_rules = invoice_rules(9017);
  ASSERT_EQ(plain_rules.size(), 24);
  for (qsizetype i = 0; i < plain_rules.size(); ++i) {
    EXPECT_DOUBLE_EQ(tall_rules[i].y1 - plain_rules[i].y1, 1.5);
    EXPECT_DOUBLE_EQ(tall_rules[i].y2 - plain_rules[i].y2, 1.5);
  }
}

TEST_F(TaxInvoice, ThreePrintedCopiesAreThreeLabelledPagesWithTheSameTotals)
{
  const QString pdf = print_invoice(QStringLiteral("F"), QStringLiteral("2017-2018A"), 15, true, 3);
  ASSERT_EQ(pdf, home_path(QStringLiteral("REPORTS/F20172018A15.PDF")));
  EXPECT_EQ(external_check_errors(pdf), QStringList());
  const QString text = drawn_text(pdf);
  expect_text_in_order(text, {QStringLiteral("(Original)"), QStringLiteral("3.00 550.00 22.50 26.38 553.88"),
                         QStringLiteral("(Transporter Copy)"), QStringLiteral("3.00 550.00 22.50 26.38 553.88"),
                         QStringLiteral("(Shipping Copy)"), QStringLiteral("3.00 550.00 22.50 26.38 553.88")});
  EXPECT_EQ(text.count(QStringLiteral("Customer Signature")), 3);
  // The own companies see the invoice at once and print it themselves.
  ASSERT_EQ(t().desktop->calls.size(), 1);
  EXPECT_EQ(t().desktop->calls[0].action, QStringLiteral("open"));
  expect_page(pdf, "tax_invoice");
}

TEST_F(TaxInvoice, SamplingChallanIsOneUnlabelledPageWhenNotPrinted)
{
  bool print = false;
  int copies = 3;
  const QString pdf = PRINT_TAX_INVOICE(ctx(), QStringLiteral("U"), QStringLiteral("SM"), 2, print, copies, 0, kFontsFolder);
  EXPECT_EQ(copies, 1);
  ASSERT_EQ(pdf, home_path(QStringLiteral("REPORTS/USM2.PDF")));
  const QString text = drawn_text(pdf);
  EXPECT_EQ(text.count(QStringLiteral("Customer Signature")), 1);
  EXPECT_FALSE(text.contains(QStringLiteral("(Original)")));
  // The bill-to party is the customer; the goods go to the party.
  expect_text_in_order(text, {QStringLiteral("F.O.C GATE PASS SAMPLING CHALLAN"), QStringLiteral("Challan No.:"),
                         QStringLiteral("Gujarat Traders Shree Ganesh Agencies"),
                         // Samples have no rate and no tax percentage.
                         QStringLiteral("1 COLA 300 24 10.00 2.25 - 450.00 10.00 22.50 - 21.38 199.50 448.88")});
}

TEST_F(TaxInvoice, OtherCountrySendsItsPrintedInvoiceToThePrinterAndMarksItsDuplicate)
{
  sign_in(8005, QStringLiteral("Brim Valetta Mocambique"));
  const QString printed = print_invoice(QStringLiteral("F"), QStringLiteral("IF"), 3, true, 1);
  ASSERT_EQ(t().desktop->calls.size(), 1);
  EXPECT_EQ(t().desktop->calls[0].action, QStringLiteral("print"));
  expect_text_in_order(drawn_text(printed), {QStringLiteral("F/IF/3"), QStringLiteral("TPIN :"), QStringLiteral("R.R.P")});
  t().desktop->calls.clear();
  const QString duplicate = print_invoice(QStringLiteral("F"), QStringLiteral("IF"), 3, false, 1);
  ASSERT_EQ(t().desktop->calls.size(), 1);
  EXPECT_EQ(t().desktop->calls[0].action, QStringLiteral("open"));
  EXPECT_TRUE(drawn_text(duplicate).contains(QStringLiteral("(Duplicate)")));
}

// Every tax of a line (SGST, CGST, IGST and cess) is in its tax column, its total and the grand
// total of the invoice, the credit note and the sampling challan: the document whose delivery note
// totals 1,120.00 is invoiced at 1,120.00.
TEST_F(TaxInvoice, TotalsCarryEveryTaxOfTheLines)
{
  struct Case {
    const char* label;
    const char* kind;
    int number;
    const char* line;
  };
  // 4 cases: basic 800.00, taxes 320.00 (40 %), 1,120.00 in all, 280.00 a case.
  const Case cases[] = {
    {"invoice, inter-state", "F", 21, "1 COLA 300 24 10.00 4.00 200.000 800.00 40.00 320.00 280.00 1120.00"},
    {"invoice, intra-state", "F", 22, "1 COLA 300 24 10.00 4.00 200.000 800.00 40.00 320.00 280.00 1120.00"},
    {"credit note", "R", 23, "1 COLA 300 24 10.00 4.00 200.000 800.00 40.00 320.00 280.00 1120.00"},
    {"sampling challan", "U", 24, "1 COLA 300 24 10.00 4.00 - 800.00 - 320.00 280.00 1120.00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const QString kind = QString::fromLatin1(c.kind);
    const InvoiceDocument doc = read_invoice_document(db(), 101, kind, QStringLiteral("GI"), c.number);
    const QStringList texts = texts_of(invoice_page_texts(ctx(), doc, {kind, false, 100, 101, QString()}, 0));
    // The totals line, no freight, and the grand total.
    expect_text_in_order(texts.join(u' '), {QString::fromLatin1(c.line), QStringLiteral("4.00 800.00 - 320.00 1120.00 - 1120.00")});
  }
  const QString note = print(QStringLiteral("F"), QStringLiteral("GI"), 21, 1);
  expect_lines_in_order(note, {QStringLiteral("Total INR 4 - - 800.00 - - 224.00 96.00 1120.00")});
  const QString invoice = print_invoice(QStringLiteral("F"), QStringLiteral("GI"), 21, false, 1);
  expect_text_in_order(drawn_text(invoice), {QStringLiteral("4.00 800.00 - 320.00 1120.00 - 1120.00")});
}

// The grand total's column widens, the product names giving the room, so that the grand total is
// set as large as the totals above it, clear of every rule and text.
TEST_F(TaxInvoice, GrandTotalIsNeverSmallerThanTheTotalsAboveIt)
{
  const QString pdf = print_invoice(QStringLiteral("F"), QStringLiteral("GT"), 17, false, 1);
  EXPECT_EQ(external_check_errors(pdf), QStringList());
  const QList<PageLayout> pages = page_layouts(pdf);
  ASSERT_EQ(pages.size(), 1);
  EXPECT_EQ(layout_faults(pages), QStringList());
  EXPECT_EQ(words_cut_by_rules(pages[0]), QStringList());
  double totals = 0, grand = 0;
  for (const PlacedWord& w : pages[0].words) {
    if (w.text == u"9999990.00" && w.box.bottom > 18 && w.box.bottom < 18.5)
      totals = std::max(totals, courier_size(w));
    if (w.text == u"10000090.00")
      grand = courier_size(w);
  }
  EXPECT_NEAR(totals, 7, 0.05);
  EXPECT_GE(grand, totals - 0.05);
  EXPECT_EQ(find_phrase(pages, QStringLiteral("Grand Total INR 10000090.00")).size(), 1)
    << drawn_text(pdf).toStdString();
}

TEST_F(TaxInvoice, NoDocumentWritesNothing)
{
  EXPECT_TRUE(print_invoice(QStringLiteral("F"), QStringLiteral("XX"), 1, true, 1).isEmpty());
  EXPECT_TRUE(t().desktop->calls.isEmpty());
}

} // namespace

// Loose bottles count as a share of a case by the line's pack; a pack that is missing or 0 counts one
// bottle a case rather than dividing by nothing.
TEST(TaxInvoiceQuantity, LooseBottlesCountByThePackAndAMissingPackAsOne)
{
  struct Case {
    const char* name;
    std::optional<double> pack;
    double complete, bottle, quantity;
  };
  const Case cases[] = {
    {"pack of 24", 24, 2, 6, 2.25},
    {"pack of 12", 12, 1, 3, 1.25},
    {"pack of 0", 0, 1, 3, 4},
    {"no pack", std::nullopt, 0, 2, 2},
  };
  for (const Case& c : cases) {
    InvoiceLine l;
    l.pack = c.pack;
    l.complete = c.complete;
    l.bottle = c.bottle;
    EXPECT_DOUBLE_EQ(l.quantity(), c.quantity) << c.name;
  }
}
