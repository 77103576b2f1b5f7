#pragma once

#include "bottling_documents/column_plan.h"
#include "bottling_documents/delivery_note_values.h"
#include "bottling_documents/delivery_pdf_text.h"
#include "bottling_documents/document_pdf.h"
#include "bottling_documents/figure_line.h"
#include "bottling_documents/text_block.h"

#include <QString>
#include <QStringList>

struct AppContext;
class DruvPDF;

// What the GST delivery note writes on its landscape PDF page below the header: item lines in
// Courier columns from x 0.4, the total line, the closing blocks of the document's direction and
// the footer.

namespace bottling_documents {

// A note's PDF is titled by its path and always shown; landscape for the GST note.
DocumentPdfStart note_pdf_start(const QString& path, bool landscape);

// The note that travels with the goods is printed once; a copy asked for as a duplicate is only
// shown, so that no second note goes out with the same load.
inline bool note_printed(int duplicate) { return duplicate == 0; }

// The item lines of one document line (none, one or two), each a fixed-width text.
QList<FigureLine> gst_item_lines(const AppContext& ctx, const DeliveryNoteRow& row, const ItemValues& values);

// The total line (GST era only).
FigureLine gst_total_line(const AppContext& ctx, const QString& kind, const DeliveryNoteTotals& totals,
                       const QString& currency);

// The approximate value of goods the user is asked for; a value that is not a number counts as 0.
double ask_approximate_value(AppContext& ctx);

// The closing blocks and the footer. `first` and `last` are the document's first and last lines.
void write_gst_closing_pdf(AppContext& ctx, DruvPDF& pdf, const DeliveryNoteRow& first, const DeliveryNoteRow& last,
                           const DeliveryNoteTotals& totals, int company, const ColumnPlan& plan);

// The shortage and excess counts in words, as the closing box prints them.
struct CountWords {
  QString cases, good_bottles, shells, broken_bottles, broken_shells;
};
CountWords count_words(AppContext& ctx, const DeliveryNoteTotals& totals);

// The liquid and empty values of an inward document, on the page and in the printer text alike.
FigureLine liquid_value_line(const AppContext& ctx, double liquid, double empty);

// Where the two lines of the shortage and excess box stand: the x, the y of each line, the width
// the "Shortage" and "Excess" labels are right-aligned in, the size of its bold type, and the edges
// its counts in words wrap within.
struct BoxPlace {
  double x, shortage_y, excess_y;
  int label_width;
  int size;
  BlockEdges edges;
};
QList<PageText> shortage_box(AppContext& ctx, const DeliveryNoteRow& first, const DeliveryNoteTotals& totals,
                             const BoxPlace& place);

} // namespace bottling_documents
