#include "bottling_documents/delivery_note_pre_gst_pdf.h"

#include "bottling_documents/delivery_cells.h"
#include "bottling_documents/delivery_header.h"
#include "bottling_documents/delivery_note_pdf.h"
#include "bottling_documents/delivery_note_text.h"
#include "bottling_documents/delivery_pdf_text.h"
#include "bottling/bottle_kinds.h"
#include "pdf/druv_pdf.h"

#include <span>

namespace bottling_documents {

using bottling::kind_in_set;

namespace {

// A column rule of the item table: down the middle of the separating column (counted from 0) of
// the heading lines, from `top` to `bottom`.
struct ColumnRule {
  int column;
  double top, bottom;
};

// The header's rules, in drawing order.
constexpr Rule kHeaderRules[] = {
  {0.3, 1.9, 20.7, 1.9}, {0.3, 2.5, 20.7, 2.5}, {10.5, 2.5, 10.5, 5}, {0.3, 5, 20.7, 5}, {0.3, 5.8, 20.7, 5.8},
};

// The columns both layouts share, up to the shortage and excess: goods, leak, burst, broken and
// rejected bottles and shells.
constexpr ColumnRule kSharedColumns[] = {
  {26, 5, 18.5},  {33, 5.45, 18.5}, {40, 5.45, 18.5}, {46, 5, 18.5},  {51, 5, 18.5},   {56, 5, 18.5}, {61, 5.45, 18.5},
  {66, 5, 18.5},  {72, 5.45, 18.5}, {78, 5, 18.5},    {82, 5.45, 18.5}, {86, 5, 18.5},
};
// The good cases, bottles and shells columns go on below the totals band as the columns of the
// shortage and excess box, clear of the value line above it.
constexpr ColumnRule kBoxColumns[] = {{26, 18.95, 20.1}, {33, 18.95, 20.1}, {40, 18.95, 20.1}, {46, 18.95, 20.1}};
// The narrow layout's expiry and open bottles before the remarks; the wide layout's open bottles,
// value, tax percentage, tax, total and empties.
constexpr ColumnRule kNarrowColumns[] = {{93, 5, 18.5}, {98, 5, 18.5}};
constexpr ColumnRule kWideColumns[] = {{91, 5, 18.5}, {100, 5, 18.5}, {106, 5, 18.5}, {114, 5, 18.5}, {125, 5, 18.5}};

// The totals band and the footer.
constexpr Rule kBandRules[] = {{0.3, 18, 20.7, 18}, {0.3, 18.5, 20.7, 18.5}, {0.3, 20.1, 20.7, 20.1}, {0.3, 25, 20.7, 25}};

// The x of the middle of a column of the item table, which starts at x 0.4.
double column_x(int column)
{
  return 0.4 + (column + 0.5) * courier_advance(kPreGstTableSize);
}

void add_columns(QList<Rule>& rules, std::span<const ColumnRule> columns)
{
  for (const ColumnRule& c : columns)
    rules << Rule{column_x(c.column), c.top, column_x(c.column), c.bottom};
}

bool gate_pass(const QString& kind)
{
  return kind_in_set(kind, bottling::kinds::kEmptyGatePasses);
}

} // namespace

FigureLine pre_gst_item_row(const AppContext& ctx, const DeliveryNoteRow& row, const ShownQuantities& shown, int company)
{
  return item_row(ctx, row, shown, row_amounts(row, NoteForm::PreGst), wide_printer_text(row.kind, company),
                  RowStyle::Pdf);
}

FigureLine pre_gst_totals_line(const AppContext& ctx, const DeliveryNoteRow& last, const DeliveryNoteTotals& totals,
                               const RowSums& sums, const DeliveryNoteCompany& company)
{
  return blanks(15) + QStringLiteral("Total .") + cell(ctx, company.currency, 5)
         + totals_columns(ctx, last, totals, sums, company.number, u'.');
}

void write_pre_gst_closing_pdf(AppContext& ctx, DruvPDF& pdf, const DeliveryNoteRow& first, const DeliveryNoteRow& last,
                               const DeliveryNoteTotals& totals, const RowSums& sums, int company,
                               const ColumnPlan& plan)
{
  const QList<Rule> rules = plan.rules(pre_gst_note_rules(wide_printer_text(last.kind, company)));
  if (kind_direction(last.kind) != u'I') {
    if (gate_pass(last.kind))
      put_line(pdf, 11, kBold, 8.5, 19.4,
               QStringLiteral("APPROX VALUE OF GOODS Rs.") + money(ctx, ask_approximate_value(ctx), 10), rules);
  } else {
    if (kind_in_set(last.kind, bottling::kinds::kPurchasesAndReturns))
      put_line(pdf, 8, kBold, 0.8, 18.8, liquid_value_line(ctx, sums.total, totals.emptyamt), rules);
    // The box's figures stand in the item table's columns, in its type, below the value line.
    if (!kind_in_set(last.kind, bottling::kinds::kGoodsInwards))
      put_page_texts(pdf, shortage_box(ctx, first, totals, {0.4, 19.2, 19.8, 26, kPreGstTableSize, {20.6, 20.05}}), rules);
  }
  put_texts(pdf, 14, kBold, {{9, 20.6, QStringLiteral("Remarks")}});
  QList<PlacedText> lines;
  if (gate_pass(first.kind))
    lines << PlacedText{1, 21.1, QStringLiteral(" 1. Goods Not For Sale")};
  lines << PlacedText{1, 28.5, QStringLiteral("     Prepared by     Checked By     Shipping Incharge     Dealer/Driver")};
  put_texts(pdf, 12, kBold, lines);
}

QList<Rule> pre_gst_note_rules(bool wide)
{
  QList<Rule> rules(std::begin(kHeaderRules), std::end(kHeaderRules));
  // The short rules under the GOOD heading and under the BROKEN, REJECT and SHT/EXC headings.
  rules << Rule{column_x(26), 5.45, column_x(46), 5.45} << Rule{column_x(56), 5.45, column_x(86), 5.45};
  add_columns(rules, kSharedColumns);
  if (wide)
    add_columns(rules, kWideColumns);
  else
    add_columns(rules, kNarrowColumns);
  add_columns(rules, kBoxColumns);
  rules << QList<Rule>(std::begin(kBandRules), std::end(kBandRules));
  return rules;
}

void DRAW_DELIVERY_GRID(DruvPDF& pdf, bool wide, const ColumnPlan& plan)
{
  pdf.PDFSetLineWidth(0.04);
  draw_rules(pdf, plan.rules(pre_gst_note_rules(wide)));
  pdf.PDFDrawRectangle(0.3, 0.6, 20.4, 28.5);
  reset_pen(pdf);
}

} // namespace bottling_documents
