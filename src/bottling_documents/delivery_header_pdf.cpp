/*
 * Draws the header of the portrait pre-GST page, from the title and company lines down to the
 * column headings. The party and transport blocks are built as lists of positioned texts and
 * fitted separately, one to the left and one to the right of the middle rule. The headings follow
 * the setting's column plan and are drawn last, in the item table's type, which leaves that font
 * selected for the rows.
 */
#include "bottling_documents/delivery_header.h"

#include "bottling_documents/delivery_cells.h"
#include "bottling_documents/delivery_pdf_text.h"
#include "bottling_documents/text_block.h"
#include "bottling/bottle_kinds.h"

#include <algorithm>

namespace bottling_documents {

namespace {

// The columns are those of printer_text_headings, with periods where the printer text has bars. As
// there, the two lines of a layout must keep their edges in the same character columns.
QStringList pre_gst_headings(bool wide)
{
  if (wide)
    return {
      QStringLiteral("                          .        GOOD       .LEAK.BRST.  BROKEN .   REJECT  .SHT/EXC.OPEN.  "
                     "Net   .     . Total . Return   .Glass "),
      QStringLiteral("PRODUCT         PACK SIZE .  C/S    B/S   S/S .B/S .B/S . B/S. S/S. B/S . S/S .B/S.S/S. B/s. "
                     "Value  .IVA %.  IVA  .  Value   .Value "),
    };
  return {
    QStringLiteral("                          .        GOOD       .LEAK.BRST.  BROKEN .   REJECT  .SHT/EXC.EXPIRY.OPEN."),
    QStringLiteral("PRODUCT         PACK SIZE .  C/S    B/S   S/S .B/S .B/S . B/S. S/S. B/S . S/S .B/S.S/S.  B/S . "
                   "B/s.  SHORTAGE REMARKS"),
  };
}

// The transport block in 8 bold from x 10.6.
QList<PageText> pre_gst_transport(const AppContext& ctx, const DeliveryNoteRow& row)
{
  // A wrapped value goes on under the value, past its label.
  const auto at = [](double y, const QString& text) { return PageText{8, kBold, 10.6, y, text, kLabelWidth}; };
  QList<PageText> texts;
  // The gate entry and challan rows exist for inward documents only. The transporter stays at y
  // 3.5 either way, so on other documents the space above it is left empty.
  if (kind_direction(row.kind) == u'I') {
    const QString challan = bottling::kind_in_set(row.kind, bottling::kinds::kSaleReturns)
                              ? QStringLiteral("Reversed Invoice : ")
                              : QStringLiteral("Party Challan No : ");
    texts << at(2.9, QStringLiteral("Gate Entry No.   : ") + cell(ctx, row.gefy + u' ' + row.geno, 25)
                       + QStringLiteral("  Dt.") + short_date(row.gedt))
          << at(3.2, challan + cell(ctx, row.chno, 25) + QStringLiteral("  Dt.") + short_date(row.chdt));
  }
  texts << at(3.5, QStringLiteral("Transporter Name : ") + cell(ctx, row.transporter, 40));
  // Inward only as well; it takes the place at y 4.1 between the driver at 3.8 and the forms at
  // 4.4, which stays free on other documents.
  if (kind_direction(row.kind) == u'I')
    texts << at(4.1, QStringLiteral("Quantity as per Party Challan -> C/s:") + cell(ctx, row.fuc, 6).trimmed()
                       + QStringLiteral("  B/s:") + cell(ctx, row.boc, 6).trimmed() + QStringLiteral("  S/s :")
                       + cell(ctx, row.cac, 6).trimmed());
  // Driver and vehicle share one row here, in cells of 20 and 15 characters.
  texts << at(3.8, QStringLiteral("Driver Name      : ") + cell(ctx, row.driver, 20) + QStringLiteral("Veh No.")
                     + cell(ctx, row.vehno, 15))
        << at(4.4, QStringLiteral("Form(s) Used     : ") + row.ftype)
        << at(4.7, QStringLiteral("Form Number(s)   : ") + row.form);
  return texts;
}

// The party block left of the rule at x 10.5.
QList<PageText> pre_gst_party(const DeliveryNoteRow& row)
{
  const QString direction =
    kind_direction(row.kind) == u'I' ? QStringLiteral("Received From") : QStringLiteral("Despatched To");
  QList<PageText> texts = {
    {11, kBold, 0.4, 2.9, direction},
    {10, kBold, 0.4, 3.3, QStringLiteral("M/s.") + row.party_name, 4},
  };
  // Without a first address line its place at y 3.6 stays free; the lines below have fixed
  // positions and do not move up.
  if (!row.add1.isEmpty())
    texts << PageText{9, kBold, 0.4, 3.6, row.add1};
  return texts << PageText{9, kBold, 0.4, 3.9, row.add2} << PageText{9, kBold, 0.4, 4.2, row.city + blanks(2) + row.state}
               << PageText{9, kBold, 0.4, 4.5, QStringLiteral("    T.I.N : ") + row.party_tin}
               << PageText{9, kBold, 0.4, 4.8, QStringLiteral("     GST# : ") + row.party_gst_no};
}

} // namespace

QString pre_gst_pdf_title(const DeliveryNoteRow& row)
{
  // The same test as stock_transfer in delivery_header.cpp, which is local to that file; the two
  // have to agree for the PDF and the printer text to carry the same title.
  if (row.series.endsWith(u'C') && row.kind == u"F")
    return centred(QStringLiteral("EXCISEABLE STOCK TRANSFER ADVICE"), 60);
  if (bottling::kind_in_set(row.kind, bottling::kinds::kSaleReturns))
    return centred(QStringLiteral("SALE RETURN"), 60);
  return centred(kind_description(row.kind) + QStringLiteral(" CHALLAN CUM TRANSFER ADVICE"), 60);
}

namespace {

// The company name centred on the line, in 66 characters of Courier 14. The duplicate mark shares
// the line at its left: a name long enough to reach the mark starts after it instead.
QList<PlacedText> name_line(QString name, bool duplicate)
{
  constexpr int kWidth = 66;
  // The mark is 16 characters long and starts about 1.7 characters to the right of the line's own
  // start at 0.01, so it ends near 17.7, rounded up to 18.
  constexpr int kMarkEnd = 18; // "(Duplicate Copy)" from 0.5 cm, and a space, in characters of the line
  if (!duplicate)
    return {PlacedText{0.01, 1.2, ALIGN_TEXT(name, kWidth, QStringLiteral("C"))}};
  const PlacedText mark{0.5, 1.2, QStringLiteral("(Duplicate Copy)")};
  // Compares the blank margin left of the centred name with the room the mark needs. A name of 30
  // characters leaves (66 - 30) / 2 = 18 and stays centred; one of 31 leaves 17 and is moved. The
  // minimum keeps the margin from going negative for names over 66 characters.
  if ((kWidth - std::min<qsizetype>(name.size(), kWidth)) / 2 >= kMarkEnd)
    return {mark, PlacedText{0.01, 1.2, ALIGN_TEXT(name, kWidth, QStringLiteral("C"))}};
  // The name starts 18 characters in and has the remaining 48 of the line to itself.
  return {mark, PlacedText{0.01 + kMarkEnd * courier_advance(14), 1.2,
                           ALIGN_TEXT(name, kWidth - kMarkEnd, QStringLiteral("L"))}};
}

} // namespace

void delivery_header_pdf(const AppContext& ctx, DruvPDF& pdf, const DeliveryNoteRow& row, const HeaderSetting& s)
{
  const DeliveryNoteCompany& c = s.company;
  put_texts(pdf, 16, kBold, {{0.01, 0.45, pre_gst_pdf_title(row)}});
  put_texts(pdf, 14, kBold, name_line(c.name, s.duplicate != 0));
  // The two parts make one text of 78 characters, T.I.N. at the left and GSTIN against the right
  // end. In Courier 12 that is about 19.8 cm, so from 0.5 it ends near 20.3, short of the 20.6
  // used as the right limit below.
  put_texts(pdf, 12, kBold,
            {{0.5, 1.7, ALIGN_TEXT(QString(c.tinno), 30, QStringLiteral("L"))
                          + ALIGN_TEXT(QString(QStringLiteral("GSTIN : ") + c.gst_no), 48, QStringLiteral("R"))}});
  put_texts(pdf, 7, kBold,
            {{0.01, 1.5, ALIGN_TEXT(QString(c.address), 140, QStringLiteral("C"))},
             {0.01, 1.8, ALIGN_TEXT(QString(QStringLiteral("Tele.") + c.telephone), 140, QStringLiteral("C"))}});
  // A long series keeps the number line within the frame, in a smaller type.
  put_page_texts(pdf,
                 fit_block({{12, kBold, 0.5, 2.35,
                             QStringLiteral(" Sno :") + row.series + u'\\' + QString::number(row.sn) + blanks(12)
                               + QStringLiteral("Date :") + short_date(row.edt) + blanks(12) + QStringLiteral("Time :")
                               + row.etm + QStringLiteral("Hrs.")}},
                           {20.6, 2.48}),
                 {});
  // The right limit of 10.4 keeps the party clear of the rule at 10.5; the transport block starts
  // beyond that rule, at 10.6.
  put_page_texts(pdf, fit_block(pre_gst_party(row), {10.4, 4.98}), {});
  put_page_texts(pdf, fit_block(pre_gst_transport(ctx, row), {20.6, 4.98}), {});
  // The caller applies this same test when it chooses the table's rules, so headings and rules
  // describe the same layout.
  const QStringList headings = pre_gst_headings(wide_printer_text(row.kind, c.number));
  put_texts(pdf, kPreGstTableSize, kBold, {{0.4, 5.3, s.plan.text(headings[0])}, {0.4, 5.7, s.plan.text(headings[1])}});
}

} // namespace bottling_documents
