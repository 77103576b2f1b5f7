#pragma once

#include "bottling_documents/delivery_note_values.h"

#include <QString>
#include <QStringList>

struct AppContext;
class DruvPDF;

// What the GST delivery note writes on its landscape PDF page below the header: item lines in
// Courier columns from x 0.4, the total line, the closing blocks of the document's direction and
// the footer.

namespace bottling_documents {

// The item lines of one document line (none, one or two), each a fixed-width text.
QStringList gst_item_lines(const AppContext& ctx, const DeliveryNoteRow& row, const ItemValues& values);

// The total line (GST era only).
QString gst_total_line(const AppContext& ctx, const QString& kind, const DeliveryNoteTotals& totals,
                       const QString& currency);

// The approximate value of goods the user is asked for; a value that is not a number counts as 0.
double ask_approximate_value(AppContext& ctx);

// The closing blocks and the footer. `first` and `last` are the document's first and last lines.
void write_gst_closing_pdf(AppContext& ctx, DruvPDF& pdf, const DeliveryNoteRow& first, const DeliveryNoteRow& last,
                           const DeliveryNoteTotals& totals, int company);

// The shortage and excess counts in words, as the closing box prints them.
struct CountWords {
  QString cases, good_bottles, shells, broken_bottles, broken_shells;
};
CountWords count_words(AppContext& ctx, const DeliveryNoteTotals& totals);

} // namespace bottling_documents
