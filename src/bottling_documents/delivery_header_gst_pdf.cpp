#include "bottling_documents/delivery_header.h"

#include "bottling_documents/delivery_cells.h"
#include "bottling_documents/delivery_pdf_text.h"
#include "bottling/bottle_kinds.h"
#include "bottling/company_rules.h"
#include "common/settings_files.h"

#include <QFileInfo>

namespace bottling_documents {

QString letterhead_picture(int company)
{
  const QString base = install_path(QStringLiteral("PICTURES/LetterHead") + QString::number(company));
  const QString letterhead = base + QStringLiteral(".JPG");
  return QFileInfo::exists(letterhead) ? letterhead : base + QStringLiteral("Top.JPG");
}

namespace {

QString delivery_note_number(const AppContext& ctx, const DeliveryNoteRow& row, int company)
{
  const int tail = row.series.size() > 9 ? 3 : 2;
  return QStringLiteral("Delivery Note No.:") + QString::number(company) + u'/' + row.kind + row.series.right(tail)
         + u'/' + cell(ctx, row.sn, 6).replace(u' ', u'0');
}

QString forms(QString text)
{
  return text.replace(QStringLiteral(",,"), QStringLiteral("."));
}

QString challan_quantity(const AppContext& ctx, const DeliveryNoteRow& row)
{
  return QStringLiteral("Quantity as per Party Challan -> C/s:") + cell(ctx, row.fuc, 6).trimmed()
         + QStringLiteral("  B/s:") + cell(ctx, row.boc, 6).trimmed() + QStringLiteral("  S/s:")
         + cell(ctx, row.cac, 6).trimmed();
}

QList<PlacedText> transport_block(const AppContext& ctx, const DeliveryNoteRow& row, const HeaderSetting& s)
{
  const QString weight = QString::number(s.load_weight) + QStringLiteral(" Kg");
  if (kind_direction(row.kind) != u'I')
    return {
      {20.1, 2.8, cell(ctx, QStringLiteral("Place of Supply  : ") + row.state, 37) + QStringLiteral("  State Code : ")
                    + row.state_code},
      {20.1, 3.25, QStringLiteral("Transporter Name : ") + row.transporter},
      {20.1, 3.55, QStringLiteral("Driver Name      : ") + row.driver},
      {20.1, 3.85, QStringLiteral("Vehicle No       : ") + row.vehno},
      {20.1, 4.15, QStringLiteral("Load Weight      : ") + weight},
      {20.1, 4.55, QStringLiteral("Form(s) Used     : ") + forms(row.ftype)},
      {20.1, 4.85, QStringLiteral("Form Number(s)   : ") + forms(row.form)},
    };
  const QString challan = bottling::kind_in_set(row.kind, bottling::kinds::kSaleReturns)
                            ? QStringLiteral("Reversed Invoice : ")
                            : QStringLiteral("Party Challan No : ");
  return {
    {20.1, 2.8, QStringLiteral("Gate Entry No.   : ") + row.gefy + u' ' + row.geno + QStringLiteral("  Dt.")
                  + short_date(row.gedt)},
    {20.1, 3.1, challan + row.chno + QStringLiteral("  Dt.") + short_date(row.chdt)},
    {20.1, 3.4, QStringLiteral("Transporter Name : ") + row.transporter},
    {20.1, 3.7, challan_quantity(ctx, row)},
    {20.1, 4.0, QStringLiteral("Driver Name      : ") + row.driver},
    {20.1, 4.3, QStringLiteral("Vehicle No       : ") + row.vehno + QStringLiteral("    Load Weight : ") + weight},
    {20.1, 4.6, QStringLiteral("Form(s) Used     : ") + forms(row.ftype)},
    {20.1, 4.9, QStringLiteral("Form Number(s)   : ") + forms(row.form)},
  };
}

QStringList gst_headings(const QString& kind)
{
  if (bottling::kind_in_set(kind, bottling::kinds::kSalesAndReturns))
    return {
      QStringLiteral("                          .        .          GOOD         .        . Taxable .   SGST    .   CGST"
                     "    .   IGST    .   CESS    .         .Received Quantity.               "),
      QStringLiteral("PRODUCT         PACK SIZE .HSN Code.   C/S  .  B/S  .  S/S .  Rate  .  Value  .@ . AMOUNT .@ . AMOUNT"
                     " .@ . AMOUNT .@ . AMOUNT . Amount  . C/S . B/S . S/S .    REMARKS    "),
    };
  const QString first = QStringLiteral("                          .        .     GOOD     .LEAK.BRST. BROKEN. REJECT.SHT/EXC"
                                       ".EXPIRY.OPEN.      . Taxable .   SGST    .   CGST    .   IGST    .   CESS    .   "
                                       "      ");
  // Kind E is laid out as empties, like D and Y.
  if (bottling::kind_in_set(kind, bottling::kinds::kLaidOutAsEmpties))
    return {first, QStringLiteral("PRODUCT         PACK SIZE .HSN Code.  B/S  .  S/S .B/S .B/S .B/S.S/S.B/S.S/S.B/S.S/S.  "
                                  "B/S . B/s. Rate .  Value  .@ . AMOUNT .@ . AMOUNT .@ . AMOUNT .@ . AMOUNT . Amount  ")};
  return {first, QStringLiteral("PRODUCT         PACK SIZE .HSN Code. C/S. B.S. S/S.B/S .B/S .B/S.S/S.B/S.S/S.B/S.S/S.  "
                                "B/S . B/s. Rate .  Value  .@ . AMOUNT .@ . AMOUNT .@ . AMOUNT .@ . AMOUNT . Amount  ")};
}

} // namespace

void delivery_header_gst_pdf(const AppContext& ctx, DruvPDF& pdf, const DeliveryNoteRow& row, const HeaderSetting& s)
{
  const int company = s.company.number;
  put_texts(pdf, 16, kBold, {{0.01, 0.45, gst_pdf_title(row, company)}});
  // The letterhead fills the band under the title; the duplicate mark stands under the number,
  // date and time.
  if (other_country(company) && s.duplicate != 0)
    put_texts(pdf, 14, kBold, {{0.5, 4.6, QStringLiteral("(Duplicate Copy)")}});
  pdf.PDFImage(letterhead_picture(company), 0.17, 0.53, 29.4, 2);
  const QString direction = kind_direction(row.kind) == u'I' ? QStringLiteral("Received From") : QStringLiteral("Despatched To");
  put_texts(pdf, 12, kBold,
      {{0.5, 3, delivery_note_number(ctx, row, company)},
       {0.5, 3.5, QStringLiteral("            Date :") + short_date(row.edt)},
       {0.5, 4, QStringLiteral("            Time :") + row.etm + QStringLiteral("Hrs.")},
       {9.4, 2.9, direction}});
  put_texts(pdf, 10, kBold, {{9.4, 3.3, QStringLiteral("M/s.") + row.party_name}});
  put_texts(pdf, 9, kRegular,
      {{10.2, 3.6, row.add1},
       {10.2, 3.9, row.add2},
       {10.2, 4.2, row.city + blanks(2) + row.state},
       {10.2, 4.5, QStringLiteral("    T.I.N : ") + row.party_tin},
       {10.2, 4.8, cell(ctx, QStringLiteral("     GST# : ") + row.party_gst_no, 35) + QStringLiteral("State Code : ")
                     + row.state_code}});
  put_texts(pdf, 8, kBold, transport_block(ctx, row, s));
  if (bottling::gst_era(company, row.edt)) {
    const QStringList headings = gst_headings(row.kind);
    put_texts(pdf, 8, kBold, {{0.4, 5.3, headings[0]}, {0.4, 5.7, headings[1]}});
  }
}

} // namespace bottling_documents
