#pragma once

#include "bottling_documents/column_plan.h"
#include "bottling_documents/delivery_header.h"
#include "bottling_documents/delivery_note_data.h"
#include "bottling_documents/delivery_note_values.h"
#include "bottling_documents/document_pdf.h"
#include "bottling_documents/figure_line.h"

#include <QString>

struct AppContext;
class DruvPDF;

// What the pre-GST delivery note writes on its portrait PDF page below the header: item rows in
// Courier columns from x 0.4, the totals line, the value lines and the shortage and excess box of
// the document's kind, the footer, and the fixed ruling drawn over it all.

namespace bottling_documents {

// The item row of a document line: wide (values) or narrow (expiry and the line's remark).
FigureLine pre_gst_item_row(const AppContext& ctx, const DeliveryNoteRow& row, const ShownQuantities& shown, int company);

// The totals line, with the company's currency before the quantities.
FigureLine pre_gst_totals_line(const AppContext& ctx, const DeliveryNoteRow& last, const DeliveryNoteTotals& totals,
                               const RowSums& sums, const DeliveryNoteCompany& company);

// The value lines and box of the document's direction and kind, then the footer, on the last page.
// A gate pass asks the user for the approximate value of its goods. `company` is the signed-in one.
void write_pre_gst_closing_pdf(AppContext& ctx, DruvPDF& pdf, const DeliveryNoteRow& first, const DeliveryNoteRow& last,
                               const DeliveryNoteTotals& totals, const RowSums& sums, int company,
                               const ColumnPlan& plan);

// The rules of the portrait page in drawing order: the header's, the column rules of the item
// table's layout (wide or narrow), those of the totals band and footer.
QList<Rule> pre_gst_note_rules(bool wide);

// The item table's grid: its columns run between the header's rules and the totals band's; a
// widened column takes room from the product names, which keep their heading's width.
inline constexpr TableGrid kPreGstTable{0.4, kPreGstTableSize, 5, 18.5, 15, 7};

// Rules the portrait page: the header's rules, the column rules of the item table's layout (wide
// or narrow) where the document's widened columns put them, the rules of the totals band and
// footer, then the frame. Called once a page, after every text of the page; leaves the writer's
// standard pen set.
void DRAW_DELIVERY_GRID(DruvPDF& pdf, bool wide, const ColumnPlan& plan);

} // namespace bottling_documents
