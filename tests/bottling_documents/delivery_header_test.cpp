// The titles of the delivery-note headers, the lines of the printer-text header that depend on
// the company and the document, and the PDF file names.
#include "bottling_documents/delivery_header.h"
#include "bottling_documents/delivery_note_gst.h"
#include "bottling_documents/delivery_note_pdf.h"

#include "support/test_doubles.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using namespace bottling_documents;

// The number is always 57 and the day defaults to 10 May 2024, after the start of GST. Fields not
// set here keep the defaults of DeliveryNoteRow, so a test that depends on another one, such as
// the IGST rate or the time, sets it on the returned row.
DeliveryNoteRow row(const char* kind, const char* series, QDate day = QDate(2024, 5, 10))
{
  DeliveryNoteRow r;
  r.kind = QString::fromLatin1(kind);
  r.series = QString::fromLatin1(series);
  r.sn = 57;
  r.edt = day;
  return r;
}

// One row of the title table. The label becomes part of the test's name, so it must be unique and
// made of letters, digits or underscores. pdf_title is compared with a trimmed title and so must
// carry no outer blanks itself, while text_title is trimmed before it is compared.
struct TitleCase {
  const char* label;
  const char* kind;
  const char* series;
  int company;
  QDate day;
  double igst;
  const char* pdf_title;
  const char* text_title;
};

const QDate kGst(2024, 5, 10);
// The last day before GST took effect in India on 1 July 2017.
const QDate kBeforeGst(2017, 6, 30);

class DeliveryTitle : public ::testing::TestWithParam<TitleCase> {};

// Both titles come from the same row and company, as their rules can pick different wording: a
// sale return is plain "SALE RETURN" in the PDF and a longer title in the printer text.
TEST_P(DeliveryTitle, FirstMatchingRuleOfEachOutput)
{
  const TitleCase& c = GetParam();
  DeliveryNoteRow r = row(c.kind, c.series, c.day);
  r.igst_pcnt = c.igst;
  EXPECT_EQ(gst_pdf_title(r, c.company).trimmed(), QString::fromLatin1(c.pdf_title));
  EXPECT_EQ(printer_text_title(r, c.company).trimmed(), QString::fromLatin1(c.text_title).trimmed());
  // Measured without trimming: the printer text title has to fill 132 columns, whatever its
  // wording.
  EXPECT_EQ(printer_text_title(r, c.company).size(), 132);
}

// Some cases differ in one input only, to show what decides. Kind D, series EG and 18 % IGST give
// "TAX INVOICE" for company 1000 but the empty gate pass title for 101. Series SR gives a sale
// return with kind V but a returnable challan with kind U, so the series alone does not settle it.
INSTANTIATE_TEST_SUITE_P(
  Rules, DeliveryTitle,
  ::testing::Values(
    TitleCase{"StockTransfer", "F", "STC", 101, kGst, 0, "EXCISEABLE STOCK TRANSFER ADVICE", "EXCISEABLE STOCK TRANSFER ADVICE"},
    TitleCase{"SaleReturn", "V", "SR", 101, kGst, 0, "SALE RETURN", "EXCISABLE SALE RETURN CHALLAN CUM TRANSFER ADVICE"},
    TitleCase{"BeforeGst", "F", "DN", 101, kBeforeGst, 0, "EXCISABLE INVOICE CHALLAN CUM TRANSFER ADVICE",
              "EXCISABLE INVOICE CHALLAN CUM TRANSFER ADVICE"},
    TitleCase{"OtherCountryDropsExcisable", "F", "DN", 8005, kGst, 0, "EXCISABLE INVOICE CHALLAN CUM TRANSFER ADVICE",
              " INVOICE CHALLAN CUM TRANSFER ADVICE"},
    TitleCase{"TaxInvoiceOfEmptiesWithIgst", "D", "EG", 1000, kGst, 18, "TAX INVOICE",
              "EMPTY GATE PASS CHALLAN CUM TRANSFER ADVICE"},
    TitleCase{"ReturnableSampling", "U", "SR", 101, kGst, 0, "DELIVERY CHALLAN (RETURNABLE)",
              "F.O.C GATE PASS SAMPLING CHALLAN CUM TRANSFER ADVICE"},
    TitleCase{"Otherwise", "D", "EG", 101, kGst, 18, "DELIVERY CHALLAN (EMPTY GATE PASS)",
              "EMPTY GATE PASS CHALLAN CUM TRANSFER ADVICE"}),
  [](const auto& info) { return std::string(info.param.label); });

// The table above trims its titles and would not notice a lost blank, so the padding is checked
// here exactly: 48 blanks, 36 characters including the leading blank, and 48 blanks make 132.
TEST(DeliveryTitle, OtherCountryTextTitleKeepsTheLeadingBlank)
{
  const QString title = printer_text_title(row("F", "DN"), 8005);
  EXPECT_EQ(title, QString(48, u' ') + QStringLiteral(" INVOICE CHALLAN CUM TRANSFER ADVICE") + QString(48, u' '));
}

// Each object has its own context and setting. The setting is read anew at every call of lines(),
// so a test may change the mode or the site texts after construction.
struct HeaderText {
  TestContext t;
  HeaderSetting setting;
  HeaderText(int company, const char* telephone)
  {
    setting.company.number = company;
    setting.company.name = QStringLiteral("Bottlers");
    setting.company.telephone = QString::fromLatin1(telephone);
    setting.company.tinno = QStringLiteral("08123");
    setting.mode = 0;
  }
  QStringList lines(const DeliveryNoteRow& r) { return delivery_header_text_lines(t.ctx, r, setting); }
};

TEST(DeliveryHeaderText, EmptyTelephoneLeavesOutItsLine)
{
  HeaderText with(101, "0141-1"), without(101, "");
  const DeliveryNoteRow r = row("F", "DN");
  EXPECT_EQ(with.lines(r).size(), without.lines(r).size() + 1);
  EXPECT_TRUE(with.lines(r)[2].contains(QStringLiteral("Tel. :0141-1")));
  // Without a telephone the next line moves up into index 2 and leaves no blank line behind. The
  // site line tests below rely on this when they look at index 3.
  EXPECT_EQ(without.lines(r)[2], with.lines(r)[3]);
}

TEST(DeliveryHeaderText, OnlyCompany101PrintsTheTime)
{
  DeliveryNoteRow r = row("F", "DN");
  r.etm = QStringLiteral("10:30");
  HeaderText c101(101, ""), c102(102, "");
  EXPECT_TRUE(c101.lines(r).join(u'\n').contains(QStringLiteral("Date :10/05/2024     Time :10:30Hrs.")));
  EXPECT_FALSE(c102.lines(r).join(u'\n').contains(QStringLiteral("Time :")));
}

// QStringList::contains compares whole lines. Company 110 therefore still has the line, holding
// nothing but character 18, where company 101 has its T.I.N before that character.
TEST(DeliveryHeaderText, Company110PrintsNoTinButThePitchCode)
{
  const DeliveryNoteRow r = row("F", "DN");
  HeaderText c101(101, ""), c110(110, "");
  c101.setting.mode = c110.setting.mode = kPitchMode;
  EXPECT_TRUE(c101.lines(r).contains(QStringLiteral("T.I.N : 08123") + QChar(18)));
  EXPECT_TRUE(c110.lines(r).contains(QString(QChar(18))));
  EXPECT_FALSE(c110.lines(r).join(u'\n').contains(QStringLiteral("T.I.N : 08123")));
}

// The kind and series choose which map is read, and the company number is the key. Company 300 has
// no entry in either map, yet its line is still there, only empty, so the lines below it keep
// their places.
TEST(DeliveryHeaderText, SiteLinesComeFromTheSettings)
{
  HeaderText h(101, "");
  h.setting.texts.excise_division.insert(101, QStringLiteral("Excise Range II"));
  h.setting.texts.principal_place.insert(101, QStringLiteral("Principal Place"));
  EXPECT_EQ(h.lines(row("T", "SM"))[3], QStringLiteral("Excise Range II"));
  EXPECT_EQ(h.lines(row("D", "EG"))[3], QStringLiteral("Principal Place"));
  HeaderText other(300, "");
  other.setting.texts = h.setting.texts;
  EXPECT_EQ(other.lines(row("D", "EG"))[3], QString());
}

struct NameCase {
  const char* series;
  int number;
  const char* name;
};

// Hyphens, slashes, dots and backslashes drop out of the series and the number follows directly:
// "2017-2018/A" with 7 ends in 20172018A7. A series written like a path therefore adds no folder
// to the name.
TEST(DeliveryNoteFile, NameWithoutSeparators)
{
  const NameCase cases[] = {
    {"2017-2018", 57, "DealerDeliverNote2017201857.PDF"},
    {"2017-2018/A", 7, "DealerDeliverNote20172018A7.PDF"},
    {"../..\\X", 1, "DealerDeliverNoteX1.PDF"},
  };
  for (const NameCase& c : cases)
    EXPECT_EQ(delivery_note_pdf_name(QString::fromLatin1(c.series), c.number), QString::fromLatin1(c.name)) << c.series;
}

TEST(DeliveryNoteTexts, SiteLinesByCompanyWithOrWithoutQuotes)
{
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("delivery_notes.conf"));
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  // Both excise texts hold a comma, one in quotes and one without. Each must come back whole, with
  // the quotes gone and nothing cut at the comma.
  file.write("[excise_division]\n101 = \"Range II, Division Jaipur\"\n102 = Range III, Division Ajmer\n"
             "[principal_place]\n150 = Plot 9\n");
  // Closing writes out the buffered text before load() opens the same path.
  file.close();
  const DeliveryNoteTexts texts = DeliveryNoteTexts::load(path);
  EXPECT_EQ(texts.excise_division.value(101), QStringLiteral("Range II, Division Jaipur"));
  EXPECT_EQ(texts.excise_division.value(102), QStringLiteral("Range III, Division Ajmer"));
  EXPECT_EQ(texts.principal_place.value(150), QStringLiteral("Plot 9"));
  EXPECT_TRUE(DeliveryNoteTexts::load(dir.filePath(QStringLiteral("missing.conf"))).excise_division.isEmpty());
}

// The scripted answers are used up in order: the first is read in spite of its outer blanks, while
// the second and the cancelled input give 0. Exactly three prompts for three calls show that a bad
// answer is not asked for again.
TEST(ApproximateValue, AnAnswerThatIsNoNumberCountsAsZero)
{
  TestContext t;
  t.ui->reply(QStringLiteral(" 1500.50 "));
  t.ui->reply(QStringLiteral("about 2000"));
  t.ui->cancel_input();
  EXPECT_DOUBLE_EQ(ask_approximate_value(t.ctx), 1500.5);
  EXPECT_DOUBLE_EQ(ask_approximate_value(t.ctx), 0);
  EXPECT_DOUBLE_EQ(ask_approximate_value(t.ctx), 0);
  ASSERT_EQ(t.ui->prompts.size(), 3);
  EXPECT_EQ(t.ui->prompts[0].text, QStringLiteral("Approx Value of Goods :"));
}

} // namespace
