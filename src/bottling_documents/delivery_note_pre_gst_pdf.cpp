#include "bottling_documents/delivery_note_pre_gst_pdf.h"

#include "bottling_documents/delivery_cells.h"
#include "bottling_documents/delivery_header.h"
#include "bottling_documents/delivery_note_pdf.h"
#include "bottling_documents/delivery_note_text.h"
#include "bottling_documents/delivery_pdf_text.h"
#include "bottling/bottle_kinds.h"
#include "pdf/druv_pdf.h"

namespace bottling_documents {

using bottling::kind_in_set;

namespace {

// A rule from (x1, y1) to (x2, y2).
struct Rule {
  double x1, y1, x2, y2;
};

// In drawing order: the header's rules, the column rules of the item table (their short rules
// under the GOOD, BROKEN, REJECT and SHT/EXC headings), the totals band and the footer's rules.
constexpr Rule kPreGstRules[] = {
  {0.3, 1.9, 20.7, 1.9},      {0.3, 2.5, 20.7, 2.5},      {10.5, 2.5, 10.5, 5},       {0.3, 5, 20.7, 5},
  {0.3, 5.8, 20.7, 5.8},      {4.9, 5, 4.9, 20.1},        {4.9, 5.45, 8.25, 5.45},    {6.08, 5.45, 6.08, 20.1},
  {7.26, 5.45, 7.26, 20.1},   {8.27, 5, 8.27, 20.1},      {9.13, 5, 9.13, 18.5},      {9.98, 5, 9.98, 18.5},
  {9.98, 5.45, 15.06, 5.45},  {10.82, 5.45, 10.82, 18.5}, {11.66, 5, 11.66, 18.5},    {12.68, 5.45, 12.68, 18.5},
  {13.7, 5, 13.7, 18.5},      {14.38, 5.45, 14.38, 18.5}, {15.06, 5, 15.06, 18.5},    {16.23, 5, 16.23, 18.5},
  {17.1, 5, 17.1, 18.5},      {0.3, 18, 20.7, 18},        {0.3, 18.5, 20.7, 18.5},    {0.3, 20.1, 20.7, 20.1},
  {0.3, 25, 20.7, 25},
};

bool gate_pass(const QString& kind)
{
  return kind_in_set(kind, "DY");
}

} // namespace

QString pre_gst_item_row(const AppContext& ctx, const DeliveryNoteRow& row, const ShownQuantities& shown, int company)
{
  return item_row(ctx, row, shown, row_amounts(row, NoteForm::PreGst), wide_printer_text(row.kind, company),
                  RowStyle::Pdf);
}

QString pre_gst_totals_line(const AppContext& ctx, const DeliveryNoteRow& last, const DeliveryNoteTotals& totals,
                            const RowSums& sums, const DeliveryNoteCompany& company)
{
  return blanks(15) + QStringLiteral("Total .") + cell(ctx, company.currency, 5)
         + totals_columns(ctx, last, totals, sums, company.number, u'.');
}

void write_pre_gst_closing_pdf(AppContext& ctx, DruvPDF& pdf, const DeliveryNoteRow& first,
                               const DeliveryNoteRow& last, const DeliveryNoteTotals& totals, const RowSums& sums)
{
  if (kind_direction(last.kind) != u'I') {
    if (gate_pass(last.kind))
      put_texts(pdf, 11, kBold,
                {{8.5, 19.4, QStringLiteral("APPROX VALUE OF GOODS Rs.") + cell(ctx, ask_approximate_value(ctx), 10, 2)}});
  } else {
    QList<PlacedText> texts;
    if (kind_in_set(last.kind, "IJPR"))
      texts << PlacedText{0.8, 18.8, liquid_value_line(ctx, sums.total, totals.emptyamt)};
    if (!kind_in_set(last.kind, "IJ"))
      texts << shortage_box(ctx, first, totals, {0.4, 19, 19.8, 26});
    put_texts(pdf, 8, kBold, texts);
  }
  put_texts(pdf, 14, kBold, {{9, 20.6, QStringLiteral("Remarks")}});
  QList<PlacedText> lines;
  if (gate_pass(first.kind))
    lines << PlacedText{1, 21.1, QStringLiteral(" 1. Goods Not For Sale")};
  lines << PlacedText{1, 28.5, QStringLiteral("     Prepared by     Checked By     Shipping Incharge     Dealer/Driver")};
  put_texts(pdf, 12, kBold, lines);
}

void DRAW_DELIVERY_GRID(DruvPDF& pdf)
{
  pdf.PDFSetLineWidth(0.04);
  for (const Rule& r : kPreGstRules)
    pdf.PDFDrawLine(r.x1, r.y1, r.x2, r.y2);
  pdf.PDFDrawRectangle(0.3, 0.6, 20.4, 28.5);
  reset_pen(pdf);
}

} // namespace bottling_documents
