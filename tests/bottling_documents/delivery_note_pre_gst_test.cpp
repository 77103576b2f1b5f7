// The delivery note of the years before GST: its printer text byte for byte against pages worked
// out by hand (a sale return in the narrow layout with its shortage box, a goods note of the other
// country in the wide layout), its portrait PDF page read back and, per layout, matched with the
// page as it was looked at and kept; the gate pass's approximate value, the page header repeated
// on a long printer text, and the files of two users kept apart.
#include "delivery_note_fixture.h"

#include "bottling_documents/delivery_note.h"
#include "bottling_documents/delivery_note_text.h"
#include "pdf/page_boxes.h"
#include "pdf/pdf_checks.h"

namespace {

using namespace delivery_test;

QMap<QString, Value> document(int company, const char* kind, const char* series, int number, QDate day,
                              const char* party)
{
  return {{"company", company}, {"fill_empty", kind}, {"series", series}, {"sn", number}, {"edt", day},
          {"etm", "11:00"},     {"party", party},     {"transport", "T1"}};
}

const QMap<QString, Value> kReturn = {
  {"company", 101}, {"fill_empty", "R"}, {"series", "SR"}, {"sn", 3}, {"edt", QDate(2017, 3, 15)},
  {"etm", "11:00"}, {"party", "D1"}, {"transport", "T1"}, {"vehno", "RJ14GB5678"}, {"gefy", "2016"}, {"geno", 45},
  {"gedt", QDate(2017, 3, 14)}, {"chno", "INV/991"}, {"chdt", QDate(2017, 3, 10)}, {"fuc", 2}, {"boc", 0}, {"cac", 0},
};


class DeliveryNotePreGst : public DeliveryNoteDatabase {
protected:
  static void SetUpTestSuite()
  {
    DeliveryNoteDatabase::SetUpTestSuite();
    // Quantities left out are Null: the note prints them as blanks.
    add_line(kReturn, {{"id", "P01"}, {"qty", "Q01"}, {"complete", 1}, {"bottle", 5}, {"pack", 24}, {"leak", 2},
                       {"brkbot", 1}, {"filledamt", 300}, {"emptyamt", 120}, {"pty_name", "Short supply"}});
    QMap<QString, Value> wide = document(8005, "F", "PF", 12, QDate(2016, 11, 20), "D1");
    wide.insert(QStringLiteral("vehno"), QStringLiteral("MPT-123"));
    add_line(wide, {{"id", "P01"}, {"qty", "Q01"}, {"complete", 10}, {"bottle", 0}, {"pack", 24}, {"filledamt", 2000},
                    {"frtinamt", 100}, {"shedcessamt", 20}, {"discountam", 50}, {"lst", 5}, {"cst", 2}, {"taxcess", 1},
                    {"lstamt", 103.5}, {"cstamt", 41.4}, {"taxcessamt", 10}, {"schgamt", 5}, {"emptyamt", 600}});
    add_line(wide, {{"id", "P02"}, {"qty", "Q01"}, {"complete", 5}, {"bottle", 6}, {"pack", 24}, {"leak", 1},
                    {"filledamt", 1050}, {"lst", 5}, {"lstamt", 52.5}, {"schgamt", 2.5}});
    // Half a paisa of tax and half a unit of empties on each line.
    const QMap<QString, Value> half = {{"id", "P01"},      {"qty", "Q01"}, {"complete", 1},    {"pack", 24},
                                       {"filledamt", 100}, {"lst", 5},     {"lstamt", 10.125}, {"emptyamt", 10.5}};
    for (int line = 0; line < 2; ++line)
      add_line(document(8005, "F", "PH", 13, QDate(2016, 11, 20), "D1"), half);
    add_line(document(101, "D", "EG", 4, QDate(2016, 12, 1), "D2"),
             {{"id", "P01"}, {"qty", "Q01"}, {"complete", 3}, {"shell", 1}, {"pack", 24}, {"emptyamt", 400}});
    QMap<QString, Value> untransported = document(101, "F", "17-18/DN", 5, QDate(2016, 5, 2), "D1");
    untransported.remove(QStringLiteral("transport"));
    add_line(untransported, {{"id", "P02"}, {"qty", "Q01"}, {"complete", 2}, {"pack", 24}, {"filledamt", 400}});
    add_line(document(101, "C", "CS", 1, QDate(2016, 5, 2), "D1"),
             {{"id", "P01"}, {"qty", "Q01"}, {"complete", 1}, {"pack", 24}, {"filledamt", 200}});
    add_line(document(101, "F", "O'B", 1, QDate(2016, 5, 2), "D1"), {{"id", "P01"}, {"qty", "Q01"}, {"complete", 1}});
    for (int line = 0; line < 27; ++line)
      add_line(document(101, "I", "LG", 1, QDate(2016, 6, 1), "D1"),
               {{"id", "P01"}, {"qty", "Q01"}, {"complete", 1}, {"pack", 24}, {"filledamt", 100}});
  }

  void SetUp() override
  {
    DeliveryNoteDatabase::SetUp();
    sign_in(101, QStringLiteral("Brim Valetta Bottlers"));
  }
};

TEST_F(DeliveryNotePreGst, SaleReturnTextInTheNarrowLayoutWithItsShortageBox)
{
  print_pre_gst(QStringLiteral("R"), QStringLiteral("SR"), 3, 0);
  expect_golden_text("pre_gst_return_r.TXT");
}

TEST_F(DeliveryNotePreGst, GoodsNoteOfTheOtherCountryInTheWideLayout)
{
  sign_in(8005, QStringLiteral("Brim Valetta Mocambique"));
  print_pre_gst(QStringLiteral("F"), QStringLiteral("PF"), 12, 0);
  expect_golden_text("pre_gst_sale_f_wide.TXT");
}

TEST_F(DeliveryNotePreGst, LongTextRepeatsTheHeaderBeforeThe27thLine)
{
  const QString path = print_pre_gst(QStringLiteral("I"), QStringLiteral("LG"), 1, 0);
  const QString text = QString::fromLatin1(file_bytes(path));
  const QString title = QStringLiteral("GOODS INWARDS PURCHASE CHALLAN CUM TRANSFER ADVICE");
  ASSERT_EQ(text.count(title), 2);
  const QString second_page = text.mid(text.lastIndexOf(title));
  EXPECT_EQ(second_page.count(QStringLiteral("\r\nCOLA REGULAR ")), 1);
  EXPECT_EQ(text.count(QChar(12)), 1);
  EXPECT_TRUE(text.endsWith(QStringLiteral("\f\x12\x1bH\x1bP\r\n")));
  // An inward purchase has its value line and no shortage box.
  EXPECT_TRUE(text.contains(QStringLiteral("Total Liquid Value         2700.00")));
  EXPECT_FALSE(text.contains(QStringLiteral(".----------------|")));
}

TEST_F(DeliveryNotePreGst, GatePassTextAsksForTheApproximateValue)
{
  t().ui->reply(QStringLiteral("1500"));
  const QString path = print_pre_gst(QStringLiteral("D"), QStringLiteral("EG"), 4, 0);
  ASSERT_EQ(t().ui->prompts.size(), 1);
  EXPECT_EQ(t().ui->prompts[0].text, QStringLiteral("Approx Value of Goods :"));
  const QByteArray text = file_bytes(path);
  EXPECT_TRUE(text.contains("\r\n          APPROX VALUE OF GOODS Rs.   1500.00\r\n"));
  EXPECT_TRUE(text.contains("\r\n\x0f\x0e 1. Goods Not For Sale\r\n\f"));
}

// Two users printing notes at once each get their own printer text.
TEST_F(DeliveryNotePreGst, EachUserPrintsIntoAFileOfTheirOwn)
{
  ctx().DCMB_USERNAME = QStringLiteral("clerk.one");
  const QString first = print_pre_gst(QStringLiteral("R"), QStringLiteral("SR"), 3, 0);
  ctx().DCMB_USERNAME = QStringLiteral("../clerk two");
  t().ui->reply(QStringLiteral("0"));
  const QString second = print_pre_gst(QStringLiteral("D"), QStringLiteral("EG"), 4, 0);
  ctx().DCMB_USERNAME = QStringLiteral("SUPERVISOR");
  EXPECT_EQ(first, home_path(QStringLiteral("REPORTS/DealerDeliverNote_clerkone.TXT")));
  EXPECT_EQ(second, home_path(QStringLiteral("REPORTS/DealerDeliverNote_clerktwo.TXT")));
  EXPECT_TRUE(file_bytes(first).contains("SALE RETURN"));
  EXPECT_TRUE(file_bytes(second).contains("EMPTY GATE PASS"));
}

TEST_F(DeliveryNotePreGst, SeriesWithAQuoteIsFoundAsItStands)
{
  const QString path = print_pre_gst(QStringLiteral("F"), QStringLiteral("O'B"), 1, 0);
  ASSERT_FALSE(path.isEmpty());
  EXPECT_TRUE(file_bytes(path).contains(" Sno :O'B\\1"));
}

TEST_F(DeliveryNotePreGst, NoDocumentWritesAndShowsNothing)
{
  EXPECT_TRUE(print_pre_gst(QStringLiteral("F"), QStringLiteral("DN"), 999, 1).isEmpty());
  EXPECT_TRUE(print_pre_gst(QStringLiteral("F"), QStringLiteral("DN"), 999, 0).isEmpty());
  EXPECT_TRUE(viewer.shown.isEmpty());
  EXPECT_TRUE(t().desktop->calls.isEmpty());
}

TEST_F(DeliveryNotePreGst, SaleReturnPageInTheNarrowLayout)
{
  const QString pdf = print_pre_gst(QStringLiteral("R"), QStringLiteral("SR"), 3, 1);
  ASSERT_EQ(pdf, home_path(QStringLiteral("REPORTS/DealerDeliverNoteSR3.PDF")));
  expect_lines_in_order(
    pdf, {QStringLiteral("SALE RETURN"), QStringLiteral("Received From"), QStringLiteral("Reversed Invoice : INV/991"),
          // Null quantities print as blanks, not as the zero mark.
          QStringLiteral("COLA REGULAR 300 ML RGB 1 5 2 1 Short supply"),
          QStringLiteral("Total .INR 1 5 - . 2. - . 1 - . - - . . - . - ."),
          QStringLiteral("Total Liquid Value 300.00 Total Empty Value 120.00"),
          QStringLiteral("Shortage 1 - - Good/Leak/Open --> C/s:One B/s:Seven S/s:NIL"),
          QStringLiteral("Excess - 8 - Broken/Rejected --> B/s:One S/s:NIL"), QStringLiteral("Remarks"),
          QStringLiteral("Prepared by Checked By Shipping Incharge Dealer/Driver")});
  EXPECT_FALSE(drawn_text(pdf).contains(QStringLiteral("Goods Not For Sale")));
  ASSERT_EQ(t().desktop->calls.size(), 2);
  EXPECT_EQ(t().desktop->calls[0].action, QStringLiteral("open"));
  EXPECT_EQ(t().desktop->calls[1].action, QStringLiteral("print"));
  expect_page(pdf, "pre_gst_narrow");
}

TEST_F(DeliveryNotePreGst, GoodsNotePageInTheWideLayout)
{
  sign_in(8005, QStringLiteral("Brim Valetta Mocambique"));
  const QString pdf = print_pre_gst(QStringLiteral("F"), QStringLiteral("PF"), 12, 1);
  expect_lines_in_order(
    // The wide rows are as wide as the heading lines: their last columns run past the portrait
    // page's right edge.
    pdf, {QStringLiteral("Despatched To"), QStringLiteral("COLA REGULAR 300 ML RGB 10 - 2070.00 7.00 113.50 2229"),
          QStringLiteral("ORANGE FIZZ 300 ML RGB 5 6 1 1050.00 5.00 52.50 1105"),
          QStringLiteral("Total .MZN 15 6 - . 1. - . - - . - - . . - . 3120.00. . 173.50. 3334"),
          QStringLiteral("Remarks")});
  const QString text = drawn_text(pdf);
  EXPECT_FALSE(text.contains(QStringLiteral("Total Liquid Value")));
  EXPECT_FALSE(text.contains(QStringLiteral("APPROX VALUE")));
  expect_page(pdf, "pre_gst_wide");
}

// The rows print the tax to the paise and the empties in whole units; the totals add the printed
// figures.
TEST_F(DeliveryNotePreGst, WideTotalsAddThePrintedFigures)
{
  sign_in(8005, QStringLiteral("Brim Valetta Mocambique"));
  const QString row = QStringLiteral("COLA REGULAR 300 ML RGB 1 100.00 5.00 10.13 110.13 11");
  expect_lines_in_order(print_pre_gst(QStringLiteral("F"), QStringLiteral("PH"), 13, 1),
                        {row, row,
                         QStringLiteral("Total .MZN 2 - - . - . - . - - . - - . . - . 200.00. . 20.26. 220.26. 22")});
}

TEST_F(DeliveryNotePreGst, GatePassDuplicateShowsTheApproximateValueAndIsNotPrinted)
{
  t().ui->reply(QStringLiteral("1500"));
  const QString pdf = print_pre_gst(QStringLiteral("D"), QStringLiteral("EG"), 4, 1, 1);
  ASSERT_EQ(t().ui->prompts.size(), 1);
  expect_lines_in_order(pdf, {QStringLiteral("(Duplicate Copy)"), QStringLiteral("APPROX VALUE OF GOODS Rs. 1500.00"),
                              QStringLiteral("Remarks"), QStringLiteral(" 1. Goods Not For Sale")});
  ASSERT_EQ(t().desktop->calls.size(), 1);
  EXPECT_EQ(t().desktop->calls[0].action, QStringLiteral("open"));
}

// On a duplicate copy the mark shares its line with the centred company name: a name long enough
// to reach the mark starts after it, whole, and nothing on the page meets another text.
TEST_F(DeliveryNotePreGst, DuplicateMarkAndALongCompanyNameDoNotMeet)
{
  const QString name = QStringLiteral("Brim Valetta Bottlers and Beverages Private Ltd");
  sign_in(101, name);
  t().ui->reply(QStringLiteral("1500"));
  const QString pdf = print_pre_gst(QStringLiteral("D"), QStringLiteral("EG"), 4, 1, 1);
  EXPECT_EQ(external_check_errors(pdf), QStringList());
  EXPECT_EQ(layout_faults(page_layouts(pdf)), QStringList());
  expect_lines_in_order(pdf, {QStringLiteral("(Duplicate Copy) ") + name});
}

// A line is printed without a transporter account: blank, as a counter sale's.
TEST_F(DeliveryNotePreGst, NoteWithoutTransporterIsPrintedUnderItsSeriesAndNumber)
{
  const QString pdf = print_pre_gst(QStringLiteral("F"), QStringLiteral("17-18/DN"), 5, 1);
  ASSERT_EQ(pdf, home_path(QStringLiteral("REPORTS/DealerDeliverNote1718DN5.PDF")));
  expect_lines_in_order(pdf, {QStringLiteral("Transporter Name : Driver Name"), QStringLiteral("ORANGE FIZZ 300 ML RGB 2")});
}

TEST_F(DeliveryNotePreGst, CounterSaleShowsNoTransporter)
{
  const QString pdf = print_pre_gst(QStringLiteral("C"), QStringLiteral("CS"), 1, 1);
  expect_lines_in_order(pdf, {QStringLiteral("Transporter Name : Driver Name"), QStringLiteral("COLA REGULAR 300 ML RGB 1")});
  EXPECT_FALSE(drawn_text(pdf).contains(QStringLiteral("Roadways")));
}

} // namespace
