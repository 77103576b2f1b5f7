#include "pdf_fixture.h"

#include <QImage>

#include "support/test_paths.h"


class PdfGoldenPage : public PdfWriterFixture {};

// A page of the kinds of text that go wrong when widths are wrong: justified, right-aligned and
// centred cells in frames, a line of wide letters, accents, quotes and the euro, a stand-in face,
// Symbol, and lines and shapes.
TEST_F(PdfGoldenPage, RendersAsTheStoredPicture)
{
  pdf->PDFSetUnit(0);
  pdf->PDFFormatPage(QList<double>{420, 300});
  start();
  pdf->PDFSetLeftMargin(0);
  pdf->PDFSetLineWidth(0.5);
  pdf->PDFSetFont(0, 9, 0);
  pdf->PDFSetBorder(1);
  pdf->PDFSetAlignement(3);
  pdf->PDFCell(QStringLiteral("The salary of the month is paid into the bank account named in the employee record, "
                              "less the deductions shown below and the instalments of every loan."),
               10, 10, 200, 14);
  pdf->PDFSetBorder(1);
  pdf->PDFSetAlignement(2);
  pdf->PDFCell(QStringLiteral("O'Brien caf\u00e9 \u20ac1000 \u017di\u017eek"), 220, 10, 190, 14);
  pdf->PDFSetBorder(1);
  pdf->PDFSetAlignement(0);
  pdf->PDFCell(QStringLiteral("`Centred' \u00bd \u00e6 \u00df \u2013 \u2022"), 220, 30, 190, 14);
  pdf->PDFSetBorder(1);
  pdf->PDFSetAlignement(1);
  pdf->PDFCell(QString(50, u'W'), 10, 90, 400, 14);  // 46 fit on the first line
  pdf->PDFSetFont(3, 12, 1);  // Symbol-Oblique: drawn and measured in Symbol
  pdf->PDFSetBorder(1);
  pdf->PDFSetAlignement(2);
  pdf->PDFCell(QStringLiteral("abgdp"), 220, 50, 190, 16);
  pdf->PDFSetFont(2, 14, 2);
  pdf->PDFTextOut(QStringLiteral("Net pay \u20ac 12,345.00"), 10, 145);
  pdf->PDFSetFont(1, 10, 3);
  pdf->PDFTextOut(QStringLiteral("Courier, underlined"), 10, 162);
  pdf->PDFSetLineColor(PdfColor(0, 0, 160));
  pdf->PDFDrawLine(10, 175, 410, 175);
  pdf->PDFSetDrawColor(PdfColor(200, 200, 200));
  pdf->PDFSetDrawMode(2);
  pdf->PDFDrawRectangle(10, 185, 120, 60);
  pdf->PDFDrawEllipse(150, 185, 100, 60);
  pdf->PDFDrawPolygon({270, 245, 340, 185, 410, 245});
  finish();

  const QString golden = source_path(QStringLiteral("tests/pdf/golden/page.png"));
  const QImage page = rendered_page(path, QStringLiteral("pdf_golden_page"));
  ASSERT_FALSE(page.isNull());
  if (qEnvironmentVariableIsSet("BRIM_UPDATE_GOLDEN")) {
    ASSERT_TRUE(page.save(golden));
  }
  const QImage expected = QImage(golden).convertToFormat(QImage::Format_Grayscale8);
  ASSERT_EQ(page.size(), expected.size());
  QImage diff;
  const double share = clearly_different(page, expected, &diff);
  // Left in the build folder for a look when the page has changed.
  diff.save(QStringLiteral("pdf_golden_page_diff.png"));
  EXPECT_LT(share, 0.001) << "see pdf_golden_page.png and pdf_golden_page_diff.png in the test folder";
}
