// One page of each document kind rendered by poppler and compared with the page as it was
// looked at and kept: the text columns between the frame's column lines, the stamps, the blocks.
#include "sale_document_fixture.h"

namespace {

using namespace sales_test;
using sales::DocumentForm;

// Each test prints one document and passes the file to expect_page, so any change in the drawn
// page shows up against the kept picture.
class SaleDocumentGolden : public SaleDocumentTest {
protected:
  // The name is used twice, for the kept picture in the source tree and for the base path in the
  // build tree, so no two tests may share one.
  void expect_page(const QString& pdf, const char* name)
  {
    const QString golden = source_path(QStringLiteral("tests/golden/sales/%1.png").arg(QString::fromLatin1(name)));
    const QString base = build_path(QStringLiteral("review/sale_documents/%1").arg(QString::fromLatin1(name)));
    expect_golden_page(pdf, golden, base);
  }
};

TEST_F(SaleDocumentGolden, TaxInvoiceInterState)
{
  set_flags(1, 1, 1);
  // The seventh value is the IGST rate: 2 x 1500 - 100 = 2900 taxable at 18 % gives 522.00, and
  // the ladle's 6 x 85 = 510 at 12 % gives 61.20.
  Line a{QStringLiteral("Copper bottom pressure cooker, five litre ISI"), 2, 1500, 100, 0, 0, 18, 0};
  a.code = QStringLiteral("100245");
  a.serials = QStringLiteral("SN-1001 SN-1002");
  const Line b{QStringLiteral("Steel ladle"), 6, 85, 0, 0, 0, 12, 0};
  SaleDocument d = document(QStringLiteral("Sale"), "P5", {a, b});
  // Labels and amounts pair by position: Freight 50, Round Off 0.18 and so on.
  d.adjustment_labels = {QStringLiteral("Freight"), QStringLiteral("Round Off"), QStringLiteral("Received"),
                         QStringLiteral("Cash"), QStringLiteral("Card")};
  d.adjustment_amounts = {50, 0.18, 4000, 1000, 500};
  expect_page(print(d), "tax_invoice");
}

TEST_F(SaleDocumentGolden, ReturnableDeliveryNote)
{
  const Line scaffold{QStringLiteral("Scaffold pipe 6 m"), 40, 350};
  const Line clamp{QStringLiteral("Coupler clamp"), 120, 45};
  expect_page(print(document(QStringLiteral("Returnable"), "P1", {scaffold, clamp})), "delivery_note");
}

TEST_F(SaleDocumentGolden, ProductionIssueSlip)
{
  const Line sugar{QStringLiteral("Sugar, refined"), 250.5, 38};
  expect_page(print(document(QStringLiteral("Production"), "P1", {sugar})), "production_slip");
}

TEST_F(SaleDocumentGolden, VatInvoice)
{
  set_flags(0, 1, 0);
  // On the VAT form the fifth value is the VAT rate: 3 x 420 - 20 = 1240 at 16 % gives 198.40.
  const Line rice{QStringLiteral("Basmati rice 5 kg bag, long grain, aged"), 3, 420, 20, 16};
  const Line oil{QStringLiteral("Sunflower oil 1 l"), 12, 160, 0, 16};
  expect_page(print(document(QStringLiteral("Sale"), "P2", {rice, oil}, true), DocumentForm::Vat), "vat_invoice");
}

} // namespace
