#pragma once

#include "bottling_documents/delivery_header.h"
#include "bottling_documents/delivery_note_values.h"
#include "bottling_documents/figure_line.h"

#include <QChar>
#include <QList>
#include <QString>
#include <QStringList>

struct AppContext;

// The printer-text form of the delivery notes (132 columns, condensed print on an ESC/P
// dot-matrix printer): an item row and a rule per document line, filler rows, the totals, the
// closing blocks and the footer. The page header opens each page. The GST note and the pre-GST
// note write the same page; the form decides the few columns and blocks in which they differ.

namespace bottling_documents {

// The printer text of the signed-in user: two users printing at once do not write one file.
QString delivery_note_text_path(const AppContext& ctx);

// An item row's columns are parted by bars in the printer text and by blanks on the pre-GST PDF
// page, whose good bottles and shells are a character narrower.
enum class RowStyle { Text, Pdf };

// One item row: wide (values) or narrow (expiry and the line's remark).
FigureLine item_row(const AppContext& ctx, const DeliveryNoteRow& row, const ShownQuantities& shown,
                    const RowAmounts& amounts, bool wide, RowStyle style);

// The totals from the cases on, parted by `bar`; wide or narrow as the heading lines.
FigureLine totals_columns(const AppContext& ctx, const DeliveryNoteRow& last, const DeliveryNoteTotals& totals,
                          const RowSums& sums, int company, QChar bar);

// The item row of a document line and the rule under it; the row's values go into the sums.
QStringList text_item_rows(const AppContext& ctx, const DeliveryNoteRow& row, const ShownQuantities& shown,
                           NoteForm form, int company, RowSums& sums);

// Everything after the last item row: filler rows (outward documents), the totals row, the closing
// blocks and the footer, ending with the form feed and the printer reset.
QStringList text_closing_rows(AppContext& ctx, const DeliveryNoteRow& first, const DeliveryNoteRow& last,
                              const DeliveryNoteTotals& totals, const RowSums& sums, NoteForm form, int company,
                              double position);

// Writes the whole printer text of a document (lines and their quantities as stored, one for
// one): the page header before the first line and whenever a page is full. Returns the file's
// path; empty when it could not be written.
QString write_delivery_note_text(AppContext& ctx, const DocumentLines& lines, const HeaderSetting& setting,
                                 NoteForm form);

} // namespace bottling_documents
