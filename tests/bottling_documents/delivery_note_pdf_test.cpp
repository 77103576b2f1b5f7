// The PDF form of the GST delivery note: each file passes the PDF checks, reads back with its lines
// in order, and one page per layout (invoice, empties, breakage) matches the page as it was looked
// at and kept. The note is printed; a copy asked for as a duplicate is only shown.
#include "delivery_note_fixture.h"

#include "bottling_documents/delivery_header.h"
#include "bottling_documents/document_pdf.h"
#include "pdf/druv_pdf.h"
#include "pdf/pdf_checks.h"
#include "support/test_paths.h"

namespace {

using namespace delivery_test;

// The columns shared by the lines of one document, for company 101. Tests for another company or
// without a transporter change a copy of this map.
QMap<QString, Value> header(const char* kind, const char* series, int number, const char* party, QDate day)
{
  return {{"company", 101}, {"fill_empty", kind}, {"series", series}, {"sn", number}, {"edt", day},
          {"etm", "10:30"}, {"party", party}, {"transport", "T1"}, {"driver", "Ram Lal"}, {"vehno", "RJ14GA1234"},
          {"ftype", "NIL,,A"}, {"form", "NIL"}};
}

const QDate kDay(2024, 5, 10);

class DeliveryNotePdf : public DeliveryNoteDatabase {
protected:
  // Writes all documents once for the whole suite. The base class comes first because add_line
  // needs its open database and tables.
  static void SetUpTestSuite()
  {
    DeliveryNoteDatabase::SetUpTestSuite();
    const auto sale = header("F", "DN", 57, "D1", kDay);
    // The amounts are stored, not worked out by the test: 2000 less 100 discount is 1900, 14 % of
    // it is 266 twice and 12 % is 228, together 2660. The printed rate is 1900 / 10 cases =
    // 190.00.
    add_line(sale, {{"id", "P01"}, {"qty", "Q01"}, {"complete", 10}, {"pack", 24}, {"filledamt", 2000},
                    {"discountam", 100}, {"lst", 14}, {"cst", 14}, {"othertax", 0}, {"taxcess", 12}, {"lstamt", 266},
                    {"cstamt", 266}, {"taxcessamt", 228}});
    // Loose bottles count as part of a case: 5 cases and 12 of 24 bottles are 5.5 cases, so 1100
    // gives a rate of 200.00. With 154, 154 and 132 of tax the line comes to 1540.
    add_line(sale, {{"id", "P02"}, {"qty", "Q01"}, {"complete", 5}, {"bottle", 12}, {"pack", 24}, {"filledamt", 1100},
                    {"lst", 14}, {"cst", 14}, {"taxcess", 12}, {"lstamt", 154}, {"cstamt", 154}, {"taxcessamt", 132}});
    // The dealer is in another state, so the line has one tax of 28 % (224) in place of the two
    // halves, plus 96 of cess: 1120 in all. The slash in the series also tests the file name.
    add_line(header("F", "2017-2018/A", 58, "D2", kDay),
             {{"id", "P01"}, {"qty", "Q01"}, {"complete", 4}, {"pack", 24}, {"filledamt", 800}, {"othertax", 28},
              {"othertaxamt", 224}, {"taxcess", 12}, {"taxcessamt", 96}});
    // No amounts are given, as the empties are valued from bottle_master. 2 cases of 24 and 3
    // bottles make 51 bottles at 10, or 510.00; 2 cases and 1 shell make 3 shells at 100, or
    // 300.00. With 18 % tax they are 601.80 and 354.00, together 955.80.
    add_line(header("D", "EG", 7, "D2", kDay),
             {{"id", "P01"}, {"qty", "Q01"}, {"complete", 2}, {"bottle", 3}, {"shell", 1}, {"pack", 24}});
    // 1000 less 100 is 900, and twice 81 of tax makes 1062. The tax at source is printed as
    // stored: 1.80, although 0.1 % of 1062 would be 1.06.
    add_line(header("I", "GI", 11, "D1", kDay),
             {{"id", "P02"}, {"qty", "Q01"}, {"complete", 10}, {"pack", 24}, {"leak", 1}, {"filledamt", 1000},
              {"discountam", 100}, {"lst", 9}, {"cst", 9}, {"lstamt", 81}, {"cstamt", 81}, {"tcspcnt", 0.1},
              {"tcsamt", 1.8}});
    // The same kind, series and number as the sale of company 101, so only the company tells the
    // two documents apart.
    QMap<QString, Value> other_country = sale;
    other_country.insert(QStringLiteral("company"), 8005);
    add_line(other_country, {{"id", "P01"}, {"qty", "Q01"}, {"complete", 3}, {"pack", 24}, {"filledamt", 600}});
    QMap<QString, Value> no_transporter = sale;
    no_transporter.insert(QStringLiteral("sn"), 60);
    // The column is left out of the insert altogether, so the line names no transporter account.
    no_transporter.remove(QStringLiteral("transport"));
    add_line(no_transporter, {{"id", "P01"}, {"qty", "Q01"}, {"complete", 1}, {"pack", 24}, {"filledamt", 200}});
    // A bottle deposit of 11.35: 25 bottles are worth 283.75, whose 18 % of IGST is 51.075.
    db().exec(QStringLiteral("INSERT INTO bottle_master (company, id, qty, idnm, qtynm, pack, tarrif, bottlerate, "
                             "shellrate, emptytaxpcnt) VALUES (101, 'P03', 'Q01', 'SODA', '300 ML', 24, '22021090', "
                             "11.35, 100, 18)"));
    // Note 8 gets one line and note 9 two equal ones, so that rounding each line can be told from
    // rounding the sum.
    for (int number : {8, 9, 9})
      add_line(header("D", "EH", number, "D2", kDay), {{"id", "P03"}, {"qty", "Q01"}, {"bottle", 25}, {"pack", 24}});
    // Negative throughout: -800 with -112 twice makes -1024. The line has no cess.
    add_line(header("F", "NG", 61, "D1", kDay),
             {{"id", "P01"}, {"qty", "Q01"}, {"complete", -4}, {"pack", 24}, {"filledamt", -800}, {"lst", 14},
              {"cst", 14}, {"lstamt", -112}, {"cstamt", -112}});
  }

  // Signs in before every test, so a test that changed to company 8005 does not affect the next
  // one.
  void SetUp() override
  {
    DeliveryNoteDatabase::SetUp();
    sign_in(101, QStringLiteral("Brim Valetta Bottlers"));
  }
};

TEST_F(DeliveryNotePdf, IntraStateSaleInTheInvoiceLayout)
{
  // Mode 1 asks for the PDF, 0 means it is not a duplicate, and 1250 is the load weight that has
  // to appear on the page.
  const QString pdf = print(QStringLiteral("F"), QStringLiteral("DN"), 57, 1, 0, 1250);
  ASSERT_EQ(pdf, home_path(QStringLiteral("REPORTS/DealerDeliverNoteDN57.PDF")));
  expect_lines_in_order(
    pdf, {QStringLiteral("DELIVERY CHALLAN (EXCISABLE INVOICE)"), QStringLiteral("Delivery Note No.:101/FDN/000057"),
          // The party's own tax number, not the line's tax percentage.
          QStringLiteral("T.I.N : TIN-08-111"),
          QStringLiteral("COLA 300 ML 22021010 10 - - 190.00 1900.00 14 266.00 14 266.00 - - 12 228.00 2660.00"),
          QStringLiteral("ORANGE 300 ML 22021020 5 12 - 200.00 1100.00 14 154.00 14 154.00 - - 12 132.00 1540.00"),
          QStringLiteral("Total INR 15 12 - 3000.00 420.00 420.00 - 360.00 4200.00 TCS - Total 4200.00"),
          QStringLiteral("Amount In Words : Rupees Four Thousand Two Hundred Only"), QStringLiteral("Remarks")});
  EXPECT_TRUE(drawn_text(pdf).contains(QStringLiteral("Load Weight : 1250 Kg")));
  EXPECT_TRUE(drawn_text(pdf).contains(QStringLiteral("Form(s) Used : NIL.A")));
  // Stops the test before the calls are indexed. The order counts too: the file is opened first
  // and then printed.
  ASSERT_EQ(t().desktop->calls.size(), 2);
  EXPECT_EQ(t().desktop->calls[0].action, QStringLiteral("open"));
  EXPECT_EQ(t().desktop->calls[1].action, QStringLiteral("print"));
  EXPECT_EQ(t().desktop->calls[1].target, pdf);
  expect_page(pdf, "invoice_layout");
}

TEST_F(DeliveryNotePdf, InterStateSaleDuplicateIsShownNotPrinted)
{
  // The last argument asks for a duplicate, which leaves a single "open" among the desktop calls.
  const QString pdf = print(QStringLiteral("F"), QStringLiteral("2017-2018/A"), 58, 1, 1);
  ASSERT_EQ(pdf, home_path(QStringLiteral("REPORTS/DealerDeliverNote20172018A58.PDF")));
  expect_lines_in_order(pdf, {QStringLiteral("T.I.N : TIN-24-333"), QStringLiteral("State Code : 24"),
                              QStringLiteral("COLA 300 ML 22021010 4 - - 200.00 800.00 - - - - 28 224.00 12 96.00 1120.00"),
                              QStringLiteral("Total INR 4 - - 800.00 - - 224.00 96.00 1120.00 TCS - Total 1120.00")});
  ASSERT_EQ(t().desktop->calls.size(), 1);
  EXPECT_EQ(t().desktop->calls[0].action, QStringLiteral("open"));
}

TEST_F(DeliveryNotePdf, InterStateEmptiesInTheEmptiesLayout)
{
  const QString pdf = print(QStringLiteral("D"), QStringLiteral("EG"), 7, 1);
  expect_lines_in_order(
    pdf, {QStringLiteral("DELIVERY CHALLAN (EMPTY GATE PASS)"),
          QStringLiteral("Bottles - 300 ML 70109000 51 - - - - - - - - 10.00 510.00 18 91.80 601.80"),
          QStringLiteral("Shells - 300 ML 39231090 3 - - - 100.00 300.00 18 54.00 354.00"),
          QStringLiteral("Total INR 51 3 - - - - - - - - 810.00 - - 145.80 - 955.80"),
          QStringLiteral("Amount In Words : Rupees Nine Hundred Fifty Five & Paisa Eighty Only"),
          QStringLiteral("1. Returnable Glass Bottles & Plastic Shell after use Returned")});
  expect_page(pdf, "empties_layout");
}

TEST_F(DeliveryNotePdf, PurchaseWithTaxAtSourceInTheBreakageLayout)
{
  // The words state 1062, the total before the tax at source; that tax is added only afterwards,
  // giving 1063.80.
  const QString pdf = print(QStringLiteral("I"), QStringLiteral("GI"), 11, 1);
  expect_lines_in_order(
    pdf, {QStringLiteral("DELIVERY CHALLAN (GOODS INWARDS PURCHASE)"), QStringLiteral("Received From"),
          QStringLiteral("Total INR 10 - - 1 - - - - - - - 900.00 81.00 81.00 - - 1062.00"),
          QStringLiteral("Amount In Words : Rupees One Thousand Sixty Two Only TCS @ 0.100% 1.80"),
          QStringLiteral("Total Amount 1063.80")});
  // Checked apart from the ordered list, as only its presence on the page matters here and not
  // where it is drawn.
  EXPECT_TRUE(drawn_text(pdf).contains(QStringLiteral(
    "ORANGE 300 ML 22021020 10 - - 1 - - - - - - - - - 90.00 900.00 9 81.00 9 81.00 - 1062.00")));
  expect_page(pdf, "breakage_layout");
}

TEST_F(DeliveryNotePdf, OtherCountryHasNoItemLinesAndMarksItsDuplicate)
{
  // Replaces the sign-in made by SetUp; print then takes 8005 from the context and finds that
  // company's note 57.
  sign_in(8005, QStringLiteral("Brim Valetta Mocambique"));
  const QString pdf = print(QStringLiteral("F"), QStringLiteral("DN"), 57, 1, 1);
  expect_lines_in_order(pdf, {QStringLiteral("EXCISABLE INVOICE CHALLAN CUM TRANSFER ADVICE"),
                              QStringLiteral("(Duplicate Copy)"), QStringLiteral("Remarks")});
  const QString text = drawn_text(pdf);
  // The database does hold a COLA line for this note, so its absence shows that the item table is
  // left out for this company, not that there was nothing to print. The heading and the total line
  // are missing as well.
  EXPECT_FALSE(text.contains(QStringLiteral("COLA")));
  EXPECT_FALSE(text.contains(QStringLiteral("Total MZN")));
  EXPECT_FALSE(text.contains(QStringLiteral("PRODUCT")));
  ASSERT_EQ(t().desktop->calls.size(), 1);
  EXPECT_EQ(t().desktop->calls[0].action, QStringLiteral("open"));
}

TEST_F(DeliveryNotePdf, PreGstHeaderOnAPortraitPage)
{
  using namespace bottling_documents;
  // The note has two lines, both with the same header columns, so the first row is enough for the
  // header. The size is asserted before rows[0] is used.
  const QList<DeliveryNoteRow> rows = read_delivery_note_rows(db(), {101, QStringLiteral("F"), QStringLiteral("DN"), 57});
  ASSERT_EQ(rows.size(), 2);
  HeaderSetting setting{delivery_note_company(ctx()), {}, kPdfMode, 1, 0, {}};
  const QString path = home_path(QStringLiteral("REPORTS/PreGstHeader.PDF"));
  {
    // Begun as the notes begin their documents: no left margin.
    const QString fonts = QStringLiteral("/usr/share/matplotlib/mpl-data/fonts/pdfcorefonts");
    DruvPDF pdf(ctx(), fonts);
    begin_document_pdf(pdf, path, fonts, {QStringLiteral("Header"), false, false});
    double position = 0;
    PRINT_DELIVERY_HEADER(ctx(), position, rows[0], setting, {&pdf, nullptr});
    // The header moves the position passed to it down the page: it starts at 0 and ends at 6.1,
    // where whatever follows would begin.
    EXPECT_DOUBLE_EQ(position, 6.1);
    // The document must be ended before its file is read. The block also destroys the PDF object
    // before the checks below open the path.
    pdf.PDFEndDoc();
  }
  expect_lines_in_order(
    path, {QStringLiteral("EXCISABLE INVOICE CHALLAN CUM TRANSFER ADVICE"), QStringLiteral("(Duplicate Copy)"),
           QStringLiteral("Brim Valetta Bottlers"), QStringLiteral("08123456789 GSTIN : 08AAACB1234C1Z5"),
           QStringLiteral("Plot 4, Industrial Area, Jaipur"), QStringLiteral("Tele.0141-2345678"),
           QStringLiteral("Sno :DN\\57 Date :10/05/2024 Time :10:30Hrs."), QStringLiteral("Despatched To"),
           QStringLiteral("M/s.Shree Ganesh Agencies"), QStringLiteral("T.I.N : TIN-08-111"),
           QStringLiteral("GST# : 08ABCDE1234F1Z5"), QStringLiteral("Transporter Name : Roadways Carriers"),
           QStringLiteral("Driver Name : Ram Lal Veh No.RJ14GA1234"), QStringLiteral("Form(s) Used : NIL,,A"),
           QStringLiteral("PRODUCT PACK SIZE . C/S B/S S/S .B/S .B/S . B/S. S/S. B/S . S/S .B/S.S/S. B/S . B/s. "
                          "SHORTAGE REMARKS")});
}

// Half a paisa of IGST on each line: the lines print it to the paise, the totals add the printed
// figures and the words read the printed total.
TEST_F(DeliveryNotePdf, EmptiesTotalsAddThePrintedFiguresAndTheWordsReadTheTotal)
{
  struct Case {
    int number;
    QStringList lines;
  };
  // 25 bottles at 11.35 are 283.75, and the tax of 51.075 is printed as 51.08, so the line comes
  // to 334.83.
  const QString line = QStringLiteral("Bottles - 300 ML 70109000 25 - - - - - - - - 11.35 283.75 18 51.08 334.83");
  // Note 9 tells the two ways of adding apart: twice the printed 51.08 is 102.16, while twice the
  // exact 51.075 would be 102.15. Its line is listed twice because the search needs a separate
  // match for each.
  const Case cases[] = {
    {8,
     {line, QStringLiteral("Total INR 25 - - - - - - - - - 283.75 - - 51.08 - 334.83"),
      QStringLiteral("Amount In Words : Rupees Three Hundred Thirty Four & Paisa Eighty Three Only")}},
    {9,
     {line, line, QStringLiteral("Total INR 50 - - - - - - - - - 567.50 - - 102.16 - 669.66"),
      QStringLiteral("Amount In Words : Rupees Six Hundred Sixty Nine & Paisa Sixty Six Only")}},
  };
  for (const Case& c : cases) {
    // Names the note in a failure message, since both cases run through the same statement.
    SCOPED_TRACE(c.number);
    expect_lines_in_order(print(QStringLiteral("D"), QStringLiteral("EH"), c.number, 1), c.lines);
  }
}

// Goods taken back on a note keyed negative: the note is written, its amount in words after the
// minus word.
TEST_F(DeliveryNotePdf, NegativeNoteIsWrittenWithItsAmountInWords)
{
  const QString pdf = print(QStringLiteral("F"), QStringLiteral("NG"), 61, 1);
  // An empty path means that no note was written, and there would be no file for the checks below
  // to read.
  ASSERT_FALSE(pdf.isEmpty());
  expect_lines_in_order(pdf, {QStringLiteral("Total INR -4 - - -800.00 -112.00 -112.00 - - -1024.00"),
                              QStringLiteral("Amount In Words : Minus Rupees One Thousand Twenty Four Only")});
}

// The transporter's label stays on the page and the item line follows it, so a missing account
// drops neither the note nor its lines.
TEST_F(DeliveryNotePdf, DocumentWithoutTransporterIsStillPrinted)
{
  const QString pdf = print(QStringLiteral("F"), QStringLiteral("DN"), 60, 1);
  ASSERT_FALSE(pdf.isEmpty());
  expect_lines_in_order(pdf, {QStringLiteral("Transporter Name :"), QStringLiteral("COLA 300 ML 22021010 1")});
}

} // namespace
