#pragma once

#include "bottling_documents/delivery_note_values.h"

#include <QString>
#include <QStringList>

struct AppContext;

// The printer-text form of the GST delivery note (132 columns, condensed print on an ESC/P
// dot-matrix printer): an item row and a rule per document line, filler rows, the totals, the
// closing blocks and the footer. The page header opens each page.

namespace bottling_documents {

// The value sums of the wide layout's item rows.
struct TextSums {
  double value = 0, tax = 0, total = 0;
};

// The item row of a document line and the rule under it; the row's values go into the sums.
QStringList text_item_rows(const AppContext& ctx, const DeliveryNoteRow& row, int company, TextSums& sums);

// Everything after the last item row: filler rows (outward documents), the totals row, the closing
// blocks and the footer, ending with the form feed and the printer reset.
QStringList text_closing_rows(AppContext& ctx, const DeliveryNoteRow& first, const DeliveryNoteRow& last,
                              const DeliveryNoteTotals& totals, const TextSums& sums, int company, double position);

} // namespace bottling_documents
