// Documents whose tax amounts run to eleven digits, read back from the file: a figure is never
// drawn over another text. Where its column cannot be widened enough for it even in the smallest
// type, the document is not printed and says so in words, naming the amount.
#include "delivery_note_fixture.h"

#include "bottling_documents/tax_invoice.h"
#include "pdf/page_boxes.h"
#include "pdf/pdf_checks.h"

#include <QRegularExpression>

namespace large_amounts_test {
namespace {

using namespace delivery_test;

const QDate kGstDay(2024, 5, 10);
const QDate kPreGstDay(2016, 11, 20);
const QString kFonts = QStringLiteral("/usr/share/matplotlib/mpl-data/fonts/pdfcorefonts");

QMap<QString, Value> header(int company, const char* kind, const char* series, const char* party, QDate day)
{
  return {{"company", company},  {"fill_empty", kind},    {"series", series}, {"sn", 1},
          {"edt", day},          {"etm", "10:30"},        {"party", party},   {"transport", "T1"},
          {"driver", "Ram Lal"}, {"vehno", "RJ14GA1234"}, {"mode", "ROAD"},   {"currency", "INR"}};
}

// Two cases of goods worth 68,587,105,006.00 with 12,345,678,901.08 of IGST at 18 %.
QMap<QString, Value> inter_state_line()
{
  return {{"id", "P01"},
          {"qty", "Q01"},
          {"prod", "COLA 300"},
          {"complete", 2},
          {"pack", 24},
          {"mrp", 10},
          {"filledrate", 34293552503.0},
          {"filledamt", 68587105006.0},
          {"othertax", 18},
          {"othertaxamt", 12345678901.08}};
}

// Goods worth 137,174,210,012.00 with 12,345,678,901.08 each of SGST and CGST at 9 %.
QMap<QString, Value> intra_state_line()
{
  return {{"id", "P01"}, {"qty", "Q01"}, {"prod", "COLA 300"},          {"complete", 2},
          {"pack", 24},  {"mrp", 10},    {"filledrate", 68587105006.0}, {"filledamt", 137174210012.0},
          {"lst", 9},    {"cst", 9},     {"lstamt", 12345678901.08},    {"cstamt", 12345678901.08}};
}

enum class Form { GstNote, PreGstNote, TaxInvoice };

struct Case {
  const char* label;
  Form form;
  int company;
  const char* kind;
  const char* series;
  QDate day;
  const char* party;
  QMap<QString, Value> (*line)();
};

// Every layout of the documents with a column of taxes: the GST note's invoice and breakage
// layouts, the wide note of the years before GST and the tax invoice.
const Case kCases[] = {
  {"GST sale, inter-state", Form::GstNote, 101, "F", "LIF", kGstDay, "D2", inter_state_line},
  {"GST sale, intra-state", Form::GstNote, 101, "F", "LAF", kGstDay, "D1", intra_state_line},
  {"GST purchase, inter-state", Form::GstNote, 101, "I", "LII", kGstDay, "D2", inter_state_line},
  {"GST purchase, intra-state", Form::GstNote, 101, "I", "LAI", kGstDay, "D1", intra_state_line},
  {"note before GST", Form::PreGstNote, 8005, "F", "LAP", kPreGstDay, "D1", intra_state_line},
  {"tax invoice", Form::TaxInvoice, 101, "F", "LAT", kPreGstDay, "D2", inter_state_line},
};

class LargeAmounts : public DeliveryNoteDatabase {
protected:
  static void SetUpTestSuite()
  {
    DeliveryNoteDatabase::SetUpTestSuite();
    for (const Case& c : kCases)
      add_line(header(c.company, c.kind, c.series, c.party, c.day), c.line());
  }

  QString print_case(const Case& c)
  {
    sign_in(c.company,
            c.company == 8005 ? QStringLiteral("Brim Valetta Mocambique") : QStringLiteral("Brim Valetta Bottlers"));
    switch (c.form) {
    case Form::GstNote:
      return print(QString::fromLatin1(c.kind), QString::fromLatin1(c.series), 1, 1);
    case Form::PreGstNote:
      return print_pre_gst(QString::fromLatin1(c.kind), QString::fromLatin1(c.series), 1, 1);
    case Form::TaxInvoice:
      break;
    }
    bool printed = true;
    int copies = 1;
    return bottling_documents::PRINT_TAX_INVOICE(ctx(), QString::fromLatin1(c.kind), QString::fromLatin1(c.series), 1,
                                                 printed, copies, 100, kFonts);
  }
};

// Tax amounts of eleven digits leave a figure too wide for its column even once the product names
// have given all their room: no document draws it over the text beside it (or any text over
// another); each says in words, naming itself and the amount, that it cannot be printed, and is
// shown, not sent to the printer.
TEST_F(LargeAmounts, AFigureTooWideForItsColumnIsNeverDrawnOverAnotherText)
{
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.label);
    t().desktop->calls.clear();
    const QString pdf = print_case(c);
    ASSERT_FALSE(pdf.isEmpty());
    EXPECT_EQ(external_check_errors(pdf), QStringList());
    EXPECT_EQ(layout_faults(page_layouts(pdf)), QStringList());
    const QString text = drawn_text(pdf);
    const QString document =
      QStringLiteral("Document %1 %2/1").arg(QString::fromLatin1(c.kind), QString::fromLatin1(c.series));
    EXPECT_TRUE(text.contains(document + QStringLiteral(" cannot be printed: its amount ")));
    EXPECT_TRUE(text.contains(QStringLiteral(" does not fit its column, even in the smallest type.")));
    EXPECT_TRUE(QRegularExpression(QStringLiteral("its amount \\d{11}\\.\\d\\d does not fit")).match(text).hasMatch())
      << text.toStdString();
    ASSERT_EQ(t().desktop->calls.size(), 1);
    EXPECT_EQ(t().desktop->calls[0].action, QStringLiteral("open"));
  }
}

} // namespace
} // namespace large_amounts_test
