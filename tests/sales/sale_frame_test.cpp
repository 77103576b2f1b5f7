// The ruled frames of the sale documents: which lines each kind, tax case and company gets.
#include "sales/sale_frame.h"

#include "pdf/druv_pdf.h"
#include "support/test_doubles.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

struct FrameCase {
  const char* label;
  bool vat;
  int company;
  const char* kind;
  int printed_lines;
  const char* party_state_code;
  int expected_lines; // worked out from the rulings of each kind
  bool footer;
};

// Header: 4 rulings, 2 more when the kind is no production slip. Delivery notes: 4 column lines,
// 3 footer rulings, the signature divider and (not for production) the receiver ruling. Sales:
// the serial-number line, the column set, and 9 footer lines.
// clang-format off
const FrameCase kFrames[] = {
  {"delivery note with three lines", false, 8, "Returnable", 3, "08", 6 + 3 + 9, true},
  {"production slip", false, 8, "Production Return", 3, "08", 4 + 3 + 8, true},
  {"sale, intra-state: 8 columns, 3 tax lines, last, heading", false, 8, "Sale", 2, "08", 6 + 2 + 1 + 13 + 9, true},
  {"sale, inter-state: 7 columns, 2 tax lines, last, heading", false, 8, "Sale Return", 2, "24", 6 + 2 + 1 + 11 + 9, false},
  {"VAT sale, intra-state", true, 8, "Sale", 2, "08", 6 + 2 + 1 + 11 + 9, false},
  {"VAT sale, inter-state", true, 8, "Sale", 2, "24", 6 + 2 + 1 + 9 + 9, false},
  {"VAT for company 9002: header only", true, 9002, "Sale", 2, "24", 6, true},
  {"VAT: only the kind Production is a production slip", true, 8, "Production Return", 0, "08", 6 + 9, false},
};
// clang-format on

TEST(SaleFrames, RulingsByKindTaxCaseAndCompany)
{
  for (const FrameCase& c : kFrames) {
    SCOPED_TRACE(c.label);
    QTemporaryDir home;
    qputenv("BRIMVALETTA_HOME", home.path().toUtf8());
    QDir().mkpath(home.filePath(QStringLiteral("PICTURES")));
    if (c.footer) {
      QImage footer(300, 60, QImage::Format_RGB32);
      footer.fill(Qt::darkGreen);
      footer.save(home.filePath(QStringLiteral("PICTURES/Footer%1.JPG").arg(c.company)), "JPG", 80);
    }
    TestContext t;
    t.ctx.mCOMPANY_NUMBER = c.company;
    t.ctx.STATE_CODE = QStringLiteral("08");
    const QString path = home.filePath(QStringLiteral("frame.pdf"));
    {
      DruvPDF pdf(t.ctx, QStringLiteral("/usr/share/matplotlib/mpl-data/fonts/pdfcorefonts"));
      pdf.PDFFileName(path);
      pdf.PDFBeginDoc();
      QList<double> positions;
      for (int i = 0; i < c.printed_lines; ++i)
        positions << 8.8 + 0.8 * i;
      const QString kind = QString::fromLatin1(c.kind), code = QString::fromLatin1(c.party_state_code);
      if (c.vat)
        DRAW_SALE_FRAME_VAT(t.ctx, pdf, kind, positions, code);
      else
        DRAW_SALE_FRAME_GST(t.ctx, pdf, kind, positions, code);
      EXPECT_EQ(pdf.PDFGetLineColor(), QStringLiteral("0.000 0.000 0.000 RG")); // black again
      pdf.PDFEndDoc();
    }
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    EXPECT_EQ(bytes.count(" l\r\nS\r\n"), c.expected_lines);
    // The box 0.567 points wide, every other line 0.01 cm (0.28 points).
    EXPECT_EQ(bytes.count("0.57 w\r\n"), 1);
    EXPECT_EQ(bytes.count("0.28 w\r\n"), bytes.count(" l\r\nS\r\n"));
    EXPECT_EQ(bytes.count(" re s\r\n"), 1); // the outer box
    // The footer picture only where it exists and the frame has a footer.
    EXPECT_EQ(bytes.contains("/Subtype /Image"), c.footer && c.company != 9002);
    EXPECT_TRUE(t.ui->prompts.isEmpty());
    qunsetenv("BRIMVALETTA_HOME");
  }
}

} // namespace
