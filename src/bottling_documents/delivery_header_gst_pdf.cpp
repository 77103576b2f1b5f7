/*
 * Draws the header of the landscape delivery-note page: title, letterhead, number and date, party
 * block, transport block and column headings. The block builders only return texts with their
 * positions; the drawing function has them fitted to the limits of their place and then puts them
 * on the page. The kind's direction chooses the labels and rows of the blocks, and the set the
 * kind belongs to chooses the headings. The headings pass through the column plan in the setting,
 * so the plan must be complete before the header is drawn.
 */
#include "bottling_documents/delivery_header.h"

#include "bottling_documents/delivery_cells.h"
#include "bottling_documents/delivery_grid_gst.h"
#include "bottling_documents/delivery_pdf_text.h"
#include "bottling_documents/text_block.h"
#include "bottling/bottle_kinds.h"
#include "bottling/company_rules.h"
#include "common/settings_files.h"

#include <QFileInfo>

namespace bottling_documents {

// For company 7 this gives PICTURES/LetterHead7.JPG if that file exists, otherwise
// PICTURES/LetterHead7Top.JPG. Only the first is looked for.
QString letterhead_picture(int company)
{
  const QString base = install_path(QStringLiteral("PICTURES/LetterHead") + QString::number(company));
  const QString letterhead = base + QStringLiteral(".JPG");
  return QFileInfo::exists(letterhead) ? letterhead : base + QStringLiteral("Top.JPG");
}

namespace {

QString delivery_note_number(const AppContext& ctx, const DeliveryNoteRow& row, int company)
{
  // A series of up to 9 characters gives its last two to the number, a longer one its last three:
  // a 10-character series ending in 7AB prints 7AB, a 9-character one AB.
  const int tail = row.series.size() > 9 ? 3 : 2;
  return QStringLiteral("Delivery Note No.:") + QString::number(company) + u'/' + row.kind + row.series.right(tail)
         + u'/' + cell(ctx, row.sn, 6).replace(u' ', u'0');
}

// Turns each pair of commas into one period, so "A,,B" prints as "A.B" while a single comma stays.
// The text is taken by value because the replacement works in place.
QString forms(QString text)
{
  return text.replace(QStringLiteral(",,"), QStringLiteral("."));
}

// The cells are trimmed so that each figure stands right after its label; the printer text keeps
// their full width instead.
QString challan_quantity(const AppContext& ctx, const DeliveryNoteRow& row)
{
  return QStringLiteral("Quantity as per Party Challan -> C/s:") + cell(ctx, row.fuc, 6).trimmed()
         + QStringLiteral("  B/s:") + cell(ctx, row.boc, 6).trimmed() + QStringLiteral("  S/s:")
         + cell(ctx, row.cac, 6).trimmed();
}

// The transport block in 8 bold from x 20.1, by direction.
QList<PageText> transport_block(const AppContext& ctx, const DeliveryNoteRow& row, const HeaderSetting& s)
{
  const QString weight = QString::number(s.load_weight) + QStringLiteral(" Kg");
  // A wrapped value goes on under the value, past its label.
  const auto at = [](double y, const QString& text) { return PageText{8, kBold, 20.1, y, text, kLabelWidth}; };
  // Direction B and unknown kinds take this layout too. Its seven rows are unevenly spaced, with
  // wider gaps after the place of supply and before the forms.
  if (kind_direction(row.kind) != u'I')
    return {
      // The width of 37 includes the 19 characters of the label, which leaves 18 for the state.
      at(2.8, cell(ctx, QStringLiteral("Place of Supply  : ") + row.state, 37) + QStringLiteral("  State Code : ")
                + row.state_code),
      at(3.25, QStringLiteral("Transporter Name : ") + row.transporter),
      at(3.55, QStringLiteral("Driver Name      : ") + row.driver),
      at(3.85, QStringLiteral("Vehicle No       : ") + row.vehno),
      at(4.15, QStringLiteral("Load Weight      : ") + weight),
      at(4.55, QStringLiteral("Form(s) Used     : ") + forms(row.ftype)),
      at(4.85, QStringLiteral("Form Number(s)   : ") + forms(row.form)),
    };
  // On a sale return the same two fields, number and date, are printed as those of the invoice
  // being reversed.
  const QString challan = bottling::kind_in_set(row.kind, bottling::kinds::kSaleReturns)
                            ? QStringLiteral("Reversed Invoice : ")
                            : QStringLiteral("Party Challan No : ");
  // Eight rows at an even step of 0.3, from 2.8 to 4.9, fill the height down to the block's limit
  // of 4.98. That is why the load weight shares the vehicle's row here, while the outward layout
  // gives it a row of its own.
  return {
    at(2.8, QStringLiteral("Gate Entry No.   : ") + row.gefy + u' ' + row.geno + QStringLiteral("  Dt.")
              + short_date(row.gedt)),
    at(3.1, challan + row.chno + QStringLiteral("  Dt.") + short_date(row.chdt)),
    at(3.4, QStringLiteral("Transporter Name : ") + row.transporter),
    at(3.7, challan_quantity(ctx, row)),
    at(4.0, QStringLiteral("Driver Name      : ") + row.driver),
    at(4.3, QStringLiteral("Vehicle No       : ") + row.vehno + QStringLiteral("    Load Weight : ") + weight),
    at(4.6, QStringLiteral("Form(s) Used     : ") + forms(row.ftype)),
    at(4.9, QStringLiteral("Form Number(s)   : ") + forms(row.form)),
  };
}

// The party block between the rules at x 9.3 and 20: the direction, the party's name, address and
// tax numbers. The state's code stands apart, in the small box at the block's lower right.
QList<PageText> party_block(const DeliveryNoteRow& row)
{
  const QString direction =
    kind_direction(row.kind) == u'I' ? QStringLiteral("Received From") : QStringLiteral("Despatched To");
  // The 4 after the party's name is the length of "M/s.", so that a wrapped name goes on under the
  // name and not under the prefix.
  return {
    {12, kBold, 9.4, 2.9, direction},
    {10, kBold, 9.4, 3.3, QStringLiteral("M/s.") + row.party_name, 4},
    {9, kRegular, 10.2, 3.6, row.add1},
    {9, kRegular, 10.2, 3.9, row.add2},
    {9, kRegular, 10.2, 4.2, row.city + blanks(2) + row.state},
    {9, kRegular, 10.2, 4.5, QStringLiteral("    T.I.N : ") + row.party_tin},
    {9, kRegular, 10.2, 4.8, QStringLiteral("     GST# : ") + row.party_gst_no},
  };
}

// Returns two lines that are printed one above the other in a fixed-width type, with periods
// marking the column edges. An edge moved in one line has to move in the other as well.
QStringList gst_headings(const QString& kind)
{
  if (bottling::kind_in_set(kind, bottling::kinds::kSalesAndReturns))
    return {
      QStringLiteral("                          .        .          GOOD         .        . Taxable .   SGST    .   CGST"
                     "    .   IGST    .   CESS    .         .Received Quantity.               "),
      QStringLiteral("PRODUCT         PACK SIZE .HSN Code.   C/S  .  B/S  .  S/S .  Rate  .  Value  .@ . AMOUNT .@ . AMOUNT"
                     " .@ . AMOUNT .@ . AMOUNT . Amount  . C/S . B/S . S/S .    REMARKS    "),
    };
  // Serves both layouts below, because they divide the same 14 characters under GOOD: the empties
  // into two columns of 7 and 6 with one period between, the others into three columns of 4 with
  // two periods.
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
  // All three labels are 18 characters long, the date and time being padded with blanks, so their
  // colons stand in one column.
  put_texts(pdf, 12, kBold,
      {{0.5, 3, delivery_note_number(ctx, row, company)},
       {0.5, 3.5, QStringLiteral("            Date :") + short_date(row.edt)},
       {0.5, 4, QStringLiteral("            Time :") + row.etm + QStringLiteral("Hrs.")}});
  // A name or address longer than its place wraps within the block, clear of the state code's box.
  put_page_texts(pdf, fit_block(party_block(row), {19.9, 4.98, kStateCodeBox.x - 0.1, kStateCodeBox.y}), {});
  // Drawn apart from the party block so that it lands in the small box. A Courier 9 character is
  // about 0.19 cm wide, so 35 of them from 10.2 give x of about 16.87, just right of the box's
  // left edge at 16.74; y 4.8 lies below its top at 4.4.
  put_texts(pdf, 9, kRegular, {{10.2 + 35 * courier_advance(9), 4.8, QStringLiteral("State Code : ") + row.state_code}});
  put_page_texts(pdf, fit_block(transport_block(ctx, row, s), {29.3, 4.98}), {});
  // Outside the GST era the page gets no column headings, just as the grid then leaves out the
  // column rules.
  if (bottling::gst_era(company, row.edt)) {
    const QStringList headings = gst_headings(row.kind);
    put_texts(pdf, 8, kBold, {{0.4, 5.3, s.plan.text(headings[0])}, {0.4, 5.7, s.plan.text(headings[1])}});
  }
  // The headings above may have been skipped, so the font promised to the caller is selected here
  // in every case.
  pdf.PDFSetFont(kCourier, 8, kBold);
}

} // namespace bottling_documents
