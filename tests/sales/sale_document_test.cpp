// The sale documents as their readers see them: the texts and their order, pages, totals, the
// party variants of the header and the terms by company.
#include "sales/sale_kinds.h"
#include "common/value_format.h"

#include "sale_document_fixture.h"

namespace {

using namespace sales_test;
using sales::DocumentForm;

// The length matters: 45 characters need three rows at a width of 21 but only two at 30, which is
// how the wrapping test tells the two tables apart.
const QString kDescription45 = QStringLiteral("Copper bottom pressure cooker, five litre ISI");

// The three naming functions read the same kind text but do not match it alike. "  Returnable."
// with its spaces and full stop still gets the returnable file name, yet the plain title and the
// label "Gate Pass No.". The two production kinds have names of their own on the GST form, while
// on the VAT form both are filed as delivery notes and only "Production" keeps its title.
TEST(SaleDocumentNames, FileNamesTitlesAndLabels)
{
  struct Case {
    DocumentForm form;
    const char* kind;
    const char* file;
    const char* title;
    const char* label;
  };
  // clang-format off
  const Case cases[] = {
    {DocumentForm::Gst, "Sale", "TAXINVOICE12A_KLStor.PDF", "TAX INVOICE", "  Invoice No."},
    {DocumentForm::Vat, "Sale", "TAXINVOICE12A_KLStor.PDF", "TAX INVOICE", "  Invoice No."},
    {DocumentForm::Gst, "Sale Return", "DELIVERYNOTE12A_KLStor.PDF", "Sale Return", "Slip Number."},
    {DocumentForm::Gst, "Returnable", "DELIVERYNOTE(Returnable)12A_KLStor.PDF", "DELIVERY NOTE (Returnable)", "Delivery Note"},
    {DocumentForm::Gst, "Production", "Production12A_KLStor.PDF", "Production Issue Slip", "Slip Number."},
    {DocumentForm::Gst, "Production Return", "ProductionReturn12A_KLStor.PDF", "Production Return", "Slip Number."},
    {DocumentForm::Vat, "Production", "DELIVERYNOTE12A_KLStor.PDF", "Production Issue Slip", "Slip Number."},
    {DocumentForm::Vat, "Production Return", "DELIVERYNOTE12A_KLStor.PDF", "DELIVERY NOTE", "Delivery Note"},
    {DocumentForm::Gst, "  Returnable.", "DELIVERYNOTE(Returnable)12A_KLStor.PDF", "DELIVERY NOTE", "Gate Pass No."},
    {DocumentForm::Vat, "Hire", "DELIVERYNOTE12A_KLStor.PDF", "DELIVERY NOTE", "Delivery Note"},
  };
  // clang-format on
  for (const Case& c : cases) {
    const QString kind = QString::fromLatin1(c.kind);
    SCOPED_TRACE(kind.toStdString());
    // The number loses its slash and the party its dots and spaces, and the party is then cut to
    // six letters: "12/A" and "K. L. Stores" give "12A_KLStor".
    EXPECT_EQ(sales::document_file_name(c.form, kind, QStringLiteral("12/A"), QStringLiteral("K. L. Stores")),
              QString::fromLatin1(c.file));
    EXPECT_EQ(sales::page_title(c.form, kind, false), QString::fromLatin1(c.title));
    EXPECT_EQ(sales::number_label(c.form, kind), QString::fromLatin1(c.label));
  }
  // The last argument marks an export and adds the suffix to the title; the table above passes
  // false throughout.
  EXPECT_EQ(sales::page_title(DocumentForm::Gst, QStringLiteral("Sale"), true), QStringLiteral("TAX INVOICE (EXPORT)"));
  // Nothing of a name can lead the file out of the reports folder.
  EXPECT_EQ(sales::document_file_name(DocumentForm::Gst, QStringLiteral("Sale"), QStringLiteral("../../x"),
                                      QStringLiteral("a\\b/c")),
            QStringLiteral("TAXINVOICEx_abc.PDF"));
}

// Loading starts from the shipped texts and replaces only what the file names. A list is replaced
// as a whole: two retail terms in the file leave two, not two followed by the last four of the
// shipped six.
TEST(SaleDocumentTexts, SettingsFileReplacesTheShippedTexts)
{
  const SaleDocumentTexts shipped;
  EXPECT_EQ(shipped.retail_terms.first(), QStringLiteral(" 1. No Refund."));
  EXPECT_EQ(shipped.retail_terms.size(), 6);
  QTemporaryDir dir;
  QFile f(dir.filePath(QStringLiteral("sale_documents.conf")));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  // The quotes keep the leading space of a term. An export line has the first day it holds as its
  // key, then the number and the date to print, parted by a semicolon.
  f.write("[credit]\nline = \"Printed at the shop\"\n[retail_terms]\n1 = \" 1. Exchange within 3 days.\"\n"
          "2 = \" 2. Bring the bill.\"\n[export_101]\n2019-04-01 = LUT/101/19 ; 28-Mar-2019\n"
          "2020-04-01 = LUT/101/20 ; 30-Mar-2020\n");
  // Closing writes out the buffered text; load() opens the file again by its name and would
  // otherwise find it empty or cut short.
  f.close();
  const SaleDocumentTexts texts = SaleDocumentTexts::load(f.fileName());
  EXPECT_EQ(texts.credit_line, QStringLiteral("Printed at the shop"));
  // The file says nothing of the suite name, so the shipped one stays.
  EXPECT_EQ(texts.suite_name, shipped.suite_name);
  EXPECT_EQ(texts.retail_terms, (QStringList{QStringLiteral(" 1. Exchange within 3 days."), QStringLiteral(" 2. Bring the bill.")}));
  // The reference in force is the latest one whose first day is not after the day asked for. 31
  // March 2019 lies before the first entry and gives null, 5 January 2020 still gets the 2019
  // entry, and 1 April 2020 already gets the new one, as the first day counts. Company 102 has no
  // section and gets null.
  EXPECT_EQ(texts.export_reference(101, QDate(2019, 3, 31)), nullptr);
  // The pointer is asserted before it is read, as a null here would crash the whole test program
  // instead of failing one test.
  ASSERT_NE(texts.export_reference(101, QDate(2020, 1, 5)), nullptr);
  EXPECT_EQ(texts.export_reference(101, QDate(2020, 1, 5))->number, QStringLiteral("LUT/101/19"));
  EXPECT_EQ(texts.export_reference(101, QDate(2020, 4, 1))->dated, QStringLiteral("30-Mar-2020"));
  EXPECT_EQ(texts.export_reference(102, QDate(2020, 4, 1)), nullptr);
}

class SaleDocumentPdf : public SaleDocumentTest {};

TEST_F(SaleDocumentPdf, GridWithoutLinesWritesNoFile)
{
  SaleDocument d = document(QStringLiteral("Sale"), "P1", {});
  // Called directly and not through the fixture's print(), because the expected result is an empty
  // path and there is no file to check. The reports folder must stay empty too, so no half-written
  // document is left behind.
  EXPECT_TRUE(sales::print_sale_document(t.ctx, d, DocumentForm::Gst, options).isEmpty());
  EXPECT_TRUE(QDir(home.filePath(QStringLiteral("REPORTS"))).isEmpty());
}

TEST_F(SaleDocumentPdf, TaxInvoiceInTheReportsFolderOpenedInTheReader)
{
  options.view = true;
  // With no reader path set the document goes to the desktop double, which records the call; its
  // target must be the very path that was returned.
  t.ctx.PDF_READER_PATH.clear();
  // The tenth value is the HSN code printed under the description. Lines that leave it out print
  // 2202, as the wrapping test expects.
  SaleDocument d = document(QStringLiteral("Sale"), "P1",
                            {{QStringLiteral("Orange Soda 300ml"), 24, 20, 10, 9, 9, 0, 0, {}, QStringLiteral("22021010")}});
  const QString path = print(d);
  EXPECT_EQ(path, home.filePath(QStringLiteral("REPORTS/TAXINVOICE12A_KLStor.PDF")));
  ASSERT_EQ(t.desktop->calls.size(), 1);
  EXPECT_EQ(t.desktop->calls[0].target, path);
  // 24 x 20 - 10 = 470 taxable, SGST and CGST 42.30 each: 554.60, rounded 555.
  EXPECT_TRUE(in_order(drawn_text(path),
                       {QStringLiteral("TAX INVOICE"), QStringLiteral("Invoice No.:"), QStringLiteral("Bill to Party"),
                        QStringLiteral("8/12/A"), QStringLiteral("14-Mar-2024"), QStringLiteral("Rajasthan 08"),
                        QStringLiteral("M/s K. L. Stores"), QStringLiteral("12 Station Road"),
                        QStringLiteral("Jaipur - 302001"), QStringLiteral("08KLSTR1234A1Z1"), QStringLiteral("SGST"),
                        QStringLiteral("1 Orange Soda 300ml 24.00 24 20.00 10.00 470.00 9.0 42.30 9.0 42.30 0 0 554.60"),
                        QStringLiteral("HSN : 22021010"), QStringLiteral("Total 24 10.00 470.00 42.30 42.30 0 554.60"),
                        QStringLiteral("Balance"), QStringLiteral("Invoice Amount : 555"),
                        QStringLiteral("Our Bank:State Bank, MI Road"),
                        QStringLiteral("In Words: Rupees Five Hundred Fifty Five Only"),
                        QStringLiteral("Terms & Conditions For Brim Valetta Stores"),
                        QStringLiteral("1. Goods Once Sold are not returnable"), QStringLiteral("Authorised Signatory"),
                        QStringLiteral("Sys:TESTPC Tm:10:30:00 AM"), QStringLiteral("Usr:SUPERVISOR")}));
}

TEST_F(SaleDocumentPdf, LongDescriptionRowsByTaxCase)
{
  ASSERT_EQ(kDescription45.size(), 45);
  const Line line{kDescription45, 1, 100, 0, 9, 9, 0, 0};
  // The same line for a party of another state: the two halves of 9 % become one IGST rate of 18
  // %, so the amounts agree and only the table differs.
  Line inter = line;
  inter.sgst = inter.cgst = 0;
  inter.igst = 18;
  const QString intra_text = drawn_text(print(document(QStringLiteral("Sale"), "P1", {line})));
  const QString inter_text = drawn_text(print(document(QStringLiteral("Sale"), "P2", {inter})));
  // Intra-state: three rows of 21; inter-state: two rows of 30.
  QStringList intra_rows, inter_rows;
  // The expected rows come from WRAP_LINE itself, so this test holds the widths chosen for each
  // table, not the way the text is broken.
  for (int n = 1; n <= 3; ++n)
    intra_rows << WRAP_LINE(Value(kDescription45), n, 21).trimmed();
  for (int n = 1; n <= 2; ++n)
    inter_rows << WRAP_LINE(Value(kDescription45), n, 30).trimmed();
  // An empty third row proves that two rows hold the whole text at 30, so the HSN line has to
  // follow the second row.
  EXPECT_TRUE(WRAP_LINE(Value(kDescription45), 3, 30).trimmed().isEmpty());
  EXPECT_TRUE(in_order(intra_text, {intra_rows[0], intra_rows[1], intra_rows[2], QStringLiteral("HSN : 2202")}));
  EXPECT_TRUE(in_order(inter_text, {QStringLiteral("IGST"), inter_rows[0], inter_rows[1], QStringLiteral("HSN : 2202")}));
  // The rate with one decimal, then the tax on 100 with two.
  EXPECT_TRUE(inter_text.contains(QStringLiteral("18.0 18.00")));
}

// The sums have to run on across the page breaks. A total started afresh on each page would show
// only the lines of page 3 instead of all 45.
TEST_F(SaleDocumentPdf, TotalsCountTheLinesOfEveryPage)
{
  QList<Line> lines;
  for (int i = 1; i <= 45; ++i)
    lines << Line{QStringLiteral("Item %1").arg(i), 1, 10, 0, 9, 9};
  const QString path = print(document(QStringLiteral("Sale"), "P1", lines));
  // The space after "Item 1 " below keeps the search from being met by Item 10 to Item 19.
  EXPECT_EQ(page_count(path), 3);
  // 45 lines of 10 with 9 % SGST and CGST: 450 taxable, 40.50 each tax, 531 in all.
  EXPECT_TRUE(in_order(drawn_text(path),
                       {QStringLiteral("Page : 1"), QStringLiteral("Item 1 "), QStringLiteral("Continued Page 2"),
                        QStringLiteral("Page : 2"), QStringLiteral("Continued Page 3"), QStringLiteral("Page : 3"),
                        QStringLiteral("Item 45"), QStringLiteral("Total 45 - 450.00 40.50 40.50 0 531.00"),
                        QStringLiteral("Invoice Amount : 531")}));
}

// With 18 lines the position after the last row is 22.8 and the totals still fit below; the 19th
// line takes it past the limit. The line itself stays on page 1 and only the totals move.
TEST_F(SaleDocumentPdf, LastRowBeyondThePageGetsAPageOfItsOwnForTheTotals)
{
  QList<Line> lines;
  for (int i = 1; i <= 19; ++i) // 8.4 + 19 x 0.8 = 23.6: beyond 23.5 after the last row
    lines << Line{QStringLiteral("Item %1").arg(i), 1, 10, 0, 9, 9};
  const QString path = print(document(QStringLiteral("Sale"), "P1", lines));
  EXPECT_EQ(page_count(path), 2);
  const QString drawn = drawn_text(path);
  // "Taxable" after "Page : 2" shows that the column headings are drawn again although no line
  // follows them, and the total still counts the lines of page 1.
  EXPECT_TRUE(in_order(drawn, {QStringLiteral("Item 19"), QStringLiteral("Continued Page 2"), QStringLiteral("Page : 2"),
                               QStringLiteral("Taxable"), QStringLiteral("Total 19")}));
}

TEST_F(SaleDocumentPdf, WhatALinePrints)
{
  QList<Line> lines{{QStringLiteral("Hidden Kettle"), 2, 10}, {QStringLiteral("Zero Mixer"), 0, 10},
                    {QStringLiteral("Coded Lamp"), 1, 10}, {QStringLiteral("Plain Fan"), 1, 10}};
  // A hidden line is left out although it has a quantity and a rate; the Zero Mixer is left out
  // for its quantity of 0.
  lines[0].hidden = true;
  // Codes 100001 and 100000 stand on either side of the limit: the first is printed in brackets
  // after the description, the second is not.
  lines[2].code = QStringLiteral("100001");
  lines[3].code = QStringLiteral("100000");
  // Builds 270 letters and turns each full run of 24 into 23 letters and a space. That gives
  // eleven blocks, each filling one row of 24, and a tail of six letters, so there is more than
  // the ten rows allowed.
  lines[3].serials = QString(10 * 24 + 30, u'S').replace(QString(24, u'S'), QString(23, u'S') + u' ');
  const QString drawn = drawn_text(print(document(QStringLiteral("Sale"), "P1", lines)));
  EXPECT_FALSE(drawn.contains(QStringLiteral("Hidden Kettle")));
  EXPECT_FALSE(drawn.contains(QStringLiteral("Zero Mixer")));
  EXPECT_TRUE(drawn.contains(QStringLiteral("Coded Lamp (100001)")));
  EXPECT_TRUE(drawn.contains(QStringLiteral("Plain Fan ")));
  EXPECT_FALSE(drawn.contains(QStringLiteral("(100000)")));
  // Ten rows of serial numbers at most; only the two printed lines count in the totals.
  EXPECT_EQ(drawn.count(QString(23, u'S')), 10);
  // Two lines of 1 x 10. Had the hidden line counted, the total would be 4 and 40.00.
  EXPECT_TRUE(drawn.contains(QStringLiteral("Total 2 - 20.00")));
}

// The documents share one context, so flags and sign-in carry over from one to the next. The flags
// set for the refund also hold for the cash, billed and shop documents, and the change of company
// comes last because the earlier ones expect the texts of the first company.
TEST_F(SaleDocumentPdf, PartyVariantsOfTheHeaderAndFooter)
{
  const QList<Line> one{{QStringLiteral("Orange Soda"), 1, 100, 0, 0, 0, 18}};
  set_flags(1, 1, 0);
  SaleDocument d = document(QStringLiteral("Sale"), "P3", one);
  d.currency = QStringLiteral("USD");
  // The first label is longer than its place and is cut to 14 characters, "Freight and fo". The
  // empty labels fill up the five places.
  d.adjustment_labels = {QStringLiteral("Freight and forwarding"), QStringLiteral("Round Off"), {}, {}, {}};
  d.adjustment_amounts = {5, 0, 0, 0, 0};
  // 100 and 18 % IGST make 118, and the freight of 5 brings the invoice to 123, shown in the
  // document's currency both in figures and in words.
  const QString export_text = drawn_text(print(d));
  EXPECT_TRUE(in_order(export_text, {QStringLiteral("TAX INVOICE (EXPORT)"), QStringLiteral("Transport Mode"),
                                     QStringLiteral("Ship to Party Bill to Party"), QStringLiteral("N/a"),
                                     QStringLiteral("Bagmati, Nepal"), QStringLiteral("RJ14GA1234"),
                                     QStringLiteral("Ramesh"), QStringLiteral(" Y"), QStringLiteral("Amount USD"),
                                     QStringLiteral("Freight and fo 5.00"), QStringLiteral("Invoice Amount : 123 (USD)")}));
  EXPECT_FALSE(export_text.contains(QStringLiteral("Freight and forwarding")));
  // The bank line of a home invoice is not printed on this export invoice.
  EXPECT_FALSE(export_text.contains(QStringLiteral("Our Bank:")));
  EXPECT_TRUE(in_order(export_text, {QStringLiteral("In Words: USD One Hundred Twenty Three")})) << export_text.toStdString();

  // With these flags the company's name and tax number are printed at the top. A return also has
  // wording of its own: "Return From" for the party and "Refund Amount" for the total.
  set_flags(0, 0, 1);
  const QString refund = drawn_text(print(document(QStringLiteral("Sale Return"), "P1", one)));
  EXPECT_TRUE(in_order(refund, {QStringLiteral("Brim Valetta Stores"), QStringLiteral("GSTIN# : 08AAACB1234C1Z5"),
                                QStringLiteral("Return From"), QStringLiteral("Refund Amount : 118")}));
  EXPECT_FALSE(refund.contains(QStringLiteral("Shipped To")));

  SaleDocument cash = document(QStringLiteral("Sale"), "P4", one);
  // On the cash sale the product text is printed as the remarks, which is how a buyer without an
  // account can be named.
  cash.product = QStringLiteral("Walk-in buyer");
  const QString cash_text = drawn_text(print(cash));
  EXPECT_TRUE(in_order(cash_text, {QStringLiteral("M/s Counter Cash"), QStringLiteral("Refrence:SO-77"),
                                   QStringLiteral("Remarks :Walk-in buyer")}));

  // A party billed to another account: its own column and the bill-to account's.
  const QString billed = drawn_text(print(document(QStringLiteral("Sale"), "P5", one)));
  EXPECT_TRUE(in_order(billed, {QStringLiteral("Ship to Party Bill to Party"),
                                QStringLiteral("M/s Site Office Ajmer M/s Gujarat Traders"), QStringLiteral("7 Fort Lane"),
                                QStringLiteral("4 Ring Road"), QStringLiteral("08SITE0001C1Z3"),
                                QStringLiteral("24GUJTR5678B1Z2"), QStringLiteral("IGST")}));

  // This company prints the shipped retail terms; finding the first and the sixth in order shows
  // that the list is not cut short.
  sign_in(201);
  const QString shop = drawn_text(print(document(QStringLiteral("Sale"), "P1", one)));
  EXPECT_TRUE(in_order(shop, {QStringLiteral("Buyer"), QStringLiteral("1. No Refund."),
                              QStringLiteral("6. No exchange after alteration.")}));
}

// Once the entry fields are filled, the stamp names the system, user and time of the entry, and
// the time of this printing follows after "Rp:". Only the time of day is taken from the entry
// time, so "14/03/2024 09:15:02 AM" prints as "09:15:02 AM".
TEST_F(SaleDocumentPdf, ReprintCarriesTheReprintStamp)
{
  SaleDocument d = document(QStringLiteral("Sale"), "P1", {{QStringLiteral("Orange Soda"), 1, 100}});
  d.entry_system = QStringLiteral("TILL2");
  d.entry_user = QStringLiteral("ASHA");
  d.entry_time = QStringLiteral("14/03/2024 09:15:02 AM");
  EXPECT_TRUE(in_order(drawn_text(print(d)), {QStringLiteral("Sys:TILL2 Tm:09:15:02 AM"),
                                              QStringLiteral("Usr:ASHA Rp:15-Mar-2024 10:30:00")}));
}

// A returnable note keyed negative and an exchange are printed, their totals in words after the
// minus word.
TEST_F(SaleDocumentPdf, NegativeTotalsAreWrittenInWords)
{
  const QString returnable =
    drawn_text(print(document(QStringLiteral("Returnable"), "P1", {{QStringLiteral("Scaffold pipe 6 m"), -4, 350}})));
  // A delivery note totals quantities, not money, so its words carry no "Rupees", unlike the
  // exchange below.
  EXPECT_TRUE(in_order(returnable, {QStringLiteral("Total -4.00"), QStringLiteral("In Words : Minus Four Only")}));
  // One kettle of 500 taken back with 9 % SGST and CGST: -500 - 45 - 45 = -590.
  const QString exchange = drawn_text(
    print(document(QStringLiteral("Sale"), "P1", {{QStringLiteral("Kettle exchanged"), -1, 500, 0, 9, 9}})));
  EXPECT_TRUE(in_order(exchange, {QStringLiteral("Invoice Amount : -590"),
                                  QStringLiteral("In Words: Minus Rupees Five Hundred Ninety Only")}));
}

// A state listed twice in the states list, once without its code, does not stop the document: the
// party is read with the code the list gives its state.
TEST_F(SaleDocumentPdf, StateListedTwiceServesWithItsCode)
{
  // Adds a second Gujarat without a code beside the one the list already has. Were the empty code
  // taken, the header could not print "Gujarat 24".
  t.ctx.CS_BRIMVALETTA.exec(QStringLiteral("INSERT INTO parameter (type, description, line1) VALUES ('U', 'Gujarat', NULL)"));
  const QString drawn = drawn_text(print(document(QStringLiteral("Sale"), "P2", {{QStringLiteral("Orange Soda"), 1, 100}})));
  EXPECT_TRUE(in_order(drawn, {QStringLiteral("Gujarat 24"), QStringLiteral("IGST")}));
}

TEST_F(SaleDocumentPdf, VatQuantityTotalIsTheSumRoundedOnce)
{
  // The three lines come to 42.00, and 16 % VAT on that is 6.72, which gives 48.72.
  const Line l{QStringLiteral("Loose Sugar"), 1.4, 10, 0, 16};
  set_flags(0, 1, 0);
  const QString drawn = drawn_text(print(document(QStringLiteral("Sale"), "P1", {l, l, l}, true), DocumentForm::Vat));
  // 3 x 1.4 = 4.2: 4, where rounding each addition (1, 2, 3) would show 3.
  EXPECT_TRUE(in_order(drawn, {QStringLiteral("Invoice No.:"), QStringLiteral("Bill to Party Ship to Party"),
                               QStringLiteral("TPIN-KL-1 TPIN-KL-1"), QStringLiteral("VAT"),
                               QStringLiteral("Total 4 - 42.00 6.72 48.72")}));
  // Two halves make exactly 1; rounding each half up before adding would show 2.
  const Line half{QStringLiteral("Loose Salt"), 0.5, 10, 0, 16};
  EXPECT_TRUE(drawn_text(print(document(QStringLiteral("Sale"), "P1", {half, half}, true), DocumentForm::Vat))
                .contains(QStringLiteral("Total 1 - 10.00")));
}

} // namespace

namespace {

// The entry points read the site texts from the install folder's settings file and the fonts from
// its FONTS folder.
TEST_F(SaleDocumentPdf, SiteTextsFromTheSettingsFile)
{
  // The entry point takes no font folder from the test, so the font metrics must lie in the
  // install folder before the first call.
  for (const QString& f : QDir(standard_fonts()).entryList({QStringLiteral("*.afm")}))
    QFile::copy(QDir(standard_fonts()).filePath(f), home.filePath(QStringLiteral("FONTS/") + f));
  QFile conf(home.filePath(QStringLiteral("DATA/sale_documents.conf")));
  ASSERT_TRUE(conf.open(QIODevice::WriteOnly));
  // Only three sections are given. The one retail term takes the place of all six shipped ones,
  // which the check for "No Refund" below confirms.
  conf.write("[credit]\nline = \"Printed at the Jaipur shop\"\n[retail_terms]\n1 = \" 1. Exchange within 3 days.\"\n"
             "[export_101]\n2023-04-01 = LUT/101/23 ; 31-Mar-2023\n");
  // Closed before printing, since the entry point reads the file from disk.
  conf.close();
  const QList<Line> one{{QStringLiteral("Orange Soda"), 1, 100}};

  sign_in(201);
  const QString shop = PRINT_SALE_DOCUMENT_GST(t.ctx, document(QStringLiteral("Sale"), "P1", one));
  ASSERT_FALSE(shop.isEmpty());
  const QString shop_text = drawn_text(shop);
  EXPECT_TRUE(in_order(shop_text, {QStringLiteral("Printed at the Jaipur shop"), QStringLiteral("1. Exchange within 3 days.")}));
  EXPECT_FALSE(shop_text.contains(QStringLiteral("No Refund")));
  // Counted here, before the two further documents of this test are printed and opened as well.
  ASSERT_EQ(t.desktop->calls.size(), 1); // opened in the reader

  // An exporter's foreign invoice carries the reference in force on its day; a home invoice none.
  sign_in(101);
  const QString export_text = drawn_text(PRINT_SALE_DOCUMENT_GST(t.ctx, document(QStringLiteral("Sale"), "P3", one)));
  EXPECT_TRUE(in_order(export_text, {QStringLiteral("Export Reference No.: LUT/101/23"), QStringLiteral("Dated: 31-Mar-2023")}));
  const QString home_text = drawn_text(PRINT_SALE_DOCUMENT_GST(t.ctx, document(QStringLiteral("Sale"), "P1", one)));
  EXPECT_FALSE(home_text.contains(QStringLiteral("Export Reference")));
  // This company does not print the terms on goods sold that company 8 prints.
  EXPECT_FALSE(home_text.contains(QStringLiteral("Goods Once Sold")));
}

// The entry point of the VAT form: the document with its one VAT column and the party's tax number
// as TPIN, the site texts and fonts of the install folder, opened in the reader.
TEST_F(SaleDocumentPdf, TheVatEntryPointWritesTheVatFormAndOpensIt)
{
  // The VAT entry point reads the same FONTS and DATA folders as the GST one, so both have to be
  // filled here again.
  for (const QString& f : QDir(standard_fonts()).entryList({QStringLiteral("*.afm")}))
    QFile::copy(QDir(standard_fonts()).filePath(f), home.filePath(QStringLiteral("FONTS/") + f));
  QFile conf(home.filePath(QStringLiteral("DATA/sale_documents.conf")));
  ASSERT_TRUE(conf.open(QIODevice::WriteOnly));
  conf.write("[credit]\nline = \"Printed at the Jaipur shop\"\n");
  conf.close();
  // The closing true asks the fixture for a VAT document, and the fifth value of the line is then
  // the VAT rate.
  const QString path = PRINT_SALE_DOCUMENT_VAT(t.ctx, document(QStringLiteral("Sale"), "P1",
                                                               {{QStringLiteral("Loose Sugar"), 2, 10, 0, 16}}, true));
  ASSERT_FALSE(path.isEmpty());
  const QString drawn = drawn_text(path);
  // 2 x 10 = 20 taxable, VAT at 16%: 3.20.
  EXPECT_TRUE(in_order(drawn, {QStringLiteral("Printed at the Jaipur shop"), QStringLiteral("TAX INVOICE"),
                               QStringLiteral("Bill to Party TPIN:"), QStringLiteral("TPIN-KL-1"),
                               QStringLiteral("VAT"), QStringLiteral("Total 2 - 20.00 3.20 23.20")}))
    << drawn.toStdString();
  // One search covers SGST, CGST, IGST and GSTIN, as all of them contain these letters.
  EXPECT_FALSE(drawn.contains(QStringLiteral("GST"))) << drawn.toStdString();
  // The entry point opens the document by itself; the test sets no view option.
  EXPECT_EQ(t.desktop->calls.size(), 1) << "opened in the reader";
}

} // namespace
