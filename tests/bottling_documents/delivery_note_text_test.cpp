// The printer-text form of the GST delivery note, byte for byte against pages worked out by hand:
// an outward sale with pitch codes, an inward sale return before GST with its shortage box, a
// sampling note of the other country in the wide layout, and an empties gate pass that asks for
// the approximate value.
#include "delivery_note_fixture.h"

namespace {

using namespace delivery_test;

// Header fields that add_line takes along with the fields of one goods line. The suite adds two
// lines under this header, so document DN 57 has two items.
const QMap<QString, Value> kSale = {
  {"company", 101}, {"fill_empty", "F"}, {"series", "DN"}, {"sn", 57}, {"edt", QDate(2024, 5, 10)},
  {"etm", "10:30"}, {"party", "D1"}, {"transport", "T1"}, {"driver", "Ram Lal"}, {"vehno", "RJ14GA1234"},
  {"ftype", "NIL"}, {"form", "NIL"},
};

// Dated March 2017, before GST began in July of that year. The value tests read fuc as the cases
// declared, so 2 are declared here against the 1 case and 5 bottles that the line below receives.
const QMap<QString, Value> kSaleReturn = {
  {"company", 101}, {"fill_empty", "R"}, {"series", "SR"}, {"sn", 3}, {"edt", QDate(2017, 3, 15)},
  {"etm", "11:00"}, {"party", "D1"}, {"transport", "T1"}, {"vehno", "RJ14GB5678"}, {"gefy", "2016"}, {"geno", 45},
  {"gedt", QDate(2017, 3, 14)}, {"chno", "INV/991"}, {"chdt", QDate(2017, 3, 10)}, {"fuc", 2}, {"boc", 0}, {"cac", 0},
};

const QMap<QString, Value> kSampling = {
  {"company", 8005}, {"fill_empty", "T"}, {"series", "SM"}, {"sn", 9}, {"edt", QDate(2024, 5, 10)},
  {"etm", "09:15"}, {"party", "D1"}, {"transport", "T1"}, {"vehno", "MPT-123"},
};

const QMap<QString, Value> kGatePass = {
  {"company", 8005}, {"fill_empty", "D"}, {"series", "EG"}, {"sn", 4}, {"edt", QDate(2016, 12, 1)},
  {"etm", "16:40"}, {"party", "D2"}, {"transport", "T1"}, {"vehno", "MPT-123"},
};

class DeliveryNoteText : public DeliveryNoteDatabase {
protected:
  static void SetUpTestSuite()
  {
    // This static function hides the one of the base class, and GoogleTest calls only the derived
    // one, so the base setup has to be called here, before the first line is added.
    DeliveryNoteDatabase::SetUpTestSuite();
    // The taxes are worked on the goods less the discount: 2000 - 100 = 1900, of which 14 % is 266
    // and 12 % is 228. An amount changed here must be changed in its taxes and in the golden page
    // too.
    add_line(kSale, {{"id", "P01"}, {"qty", "Q01"}, {"complete", 10}, {"bottle", 0}, {"pack", 24}, {"filledamt", 2000},
                     {"discountam", 100}, {"lst", 14}, {"cst", 14}, {"othertax", 0}, {"taxcess", 12}, {"lstamt", 266},
                     {"cstamt", 266}, {"taxcessamt", 228}, {"pty_name", "Scheme April"}});
    // 5 cases and 12 bottles of 24 are 5.5 cases, so 1100 is 200 a case, the same rate as the
    // first line.
    add_line(kSale, {{"id", "P02"}, {"qty", "Q01"}, {"complete", 5}, {"bottle", 12}, {"pack", 24}, {"leak", 2},
                     {"filledamt", 1100}, {"lst", 14}, {"cst", 14}, {"taxcess", 12}, {"lstamt", 154}, {"cstamt", 154},
                     {"taxcessamt", 132}});
    add_line(kSaleReturn, {{"id", "P01"}, {"qty", "Q01"}, {"complete", 1}, {"bottle", 5}, {"pack", 24}, {"leak", 2},
                           {"brkbot", 1}, {"filledamt", 300}, {"emptyamt", 120}, {"pty_name", "Short supply"}});
    // The stored amounts agree with the rates: 2.25 cases at 200 + 20 - 20 make 450, and 17 % of
    // that is 76.5.
    add_line(kSampling, {{"id", "P01"}, {"qty", "Q01"}, {"complete", 2}, {"bottle", 6}, {"pack", 24}, {"openbs", 1},
                         {"filledrate", 200}, {"frtin", 20}, {"discount", 20}, {"filledamt", 450}, {"lst", 17},
                         {"lstamt", 76.5}, {"emptyamt", 300}});
    // Same number 57 as the sale above, so only the series tells the two documents apart. The
    // quote in it would end an SQL string early if it were pasted in unescaped.
    QMap<QString, Value> quoted = kSale;
    quoted.insert(QStringLiteral("series"), QStringLiteral("O'B"));
    add_line(quoted, {{"id", "P01"}, {"qty", "Q01"}, {"complete", 1}, {"pack", 24}});
    add_line(kGatePass, {{"id", "P01"}, {"qty", "Q01"}, {"complete", 3}, {"shell", 1}, {"pack", 24}, {"emptyamt", 400}});
  }
};

TEST_F(DeliveryNoteText, OutwardSaleWithPitchCodes)
{
  sign_in(101, QStringLiteral("Brim Valetta Bottlers"));
  print(QStringLiteral("F"), QStringLiteral("DN"), 57, 2);
  expect_golden_text("sale_f_pitch.TXT");
}

TEST_F(DeliveryNoteText, InwardReturnBeforeGstWithShortageBox)
{
  sign_in(101, QStringLiteral("Brim Valetta Bottlers"));
  print(QStringLiteral("R"), QStringLiteral("SR"), 3, 0);
  expect_golden_text("return_r_pre_gst.TXT");
}

TEST_F(DeliveryNoteText, SamplingOfTheOtherCountryInTheWideLayout)
{
  sign_in(8005, QStringLiteral("Brim Valetta Mocambique"));
  print(QStringLiteral("T"), QStringLiteral("SM"), 9, 0);
  expect_golden_text("sampling_t_wide.TXT");
}

TEST_F(DeliveryNoteText, EmptiesGatePassAsksForTheApproximateValue)
{
  sign_in(8005, QStringLiteral("Brim Valetta Mocambique"));
  // The answer is queued before printing, because the question comes up while print runs.
  t().ui->reply(QStringLiteral("1500"));
  print(QStringLiteral("D"), QStringLiteral("EG"), 4, 0);
  // An ASSERT, so that a missing prompt stops the test before prompts[0] is read.
  ASSERT_EQ(t().ui->prompts.size(), 1);
  EXPECT_EQ(t().ui->prompts[0].text, QStringLiteral("Approx Value of Goods :"));
  expect_golden_text("gate_pass_d_pre_gst.TXT");
}

TEST_F(DeliveryNoteText, SeriesWithAQuoteIsFoundAsItStands)
{
  sign_in(101, QStringLiteral("Brim Valetta Bottlers"));
  const QString path = print(QStringLiteral("F"), QStringLiteral("O'B"), 57, 0);
  ASSERT_FALSE(path.isEmpty());
  // The doubled backslash is one character in the file: the series, a backslash, then the number.
  EXPECT_TRUE(file_bytes(path).contains(" Sno :O'B\\57"));
}

TEST_F(DeliveryNoteText, NoDocumentWritesAndShowsNothing)
{
  sign_in(101, QStringLiteral("Brim Valetta Bottlers"));
  // No line is added under number 999, and an empty path is how print reports that it wrote
  // nothing.
  EXPECT_TRUE(print(QStringLiteral("F"), QStringLiteral("DN"), 999, 0).isEmpty());
  EXPECT_TRUE(viewer.shown.isEmpty());
}

} // namespace
