#pragma once

#include "sales/sale_document.h"
#include "sales/sale_document_texts.h"
#include "sales/sale_kinds.h"

#include <QList>
#include <QString>

#include <memory>

struct AppContext;
class DruvPDF;

// The sale documents as PDF files in the reports folder, opened in the PDF reader: a GST form
// (with the bill-to party looked up, SGST and CGST or IGST columns, HSN and serial-number rows)
// and a VAT form (one tax column, the party's TPIN). Courier text in fixed character columns laid
// into the ruled frame of sale_frame.h; the lines run over as many pages as they need, with
// running totals, and the last page carries the totals, the amount in words, the terms and the
// entry stamp. Nothing in the database changes.
//
// Both return the path of the written file, or an empty text when there was nothing to print
// (a grid without lines) or the file could not be written.
QString PRINT_SALE_DOCUMENT_GST(AppContext& ctx, const SaleDocument& doc);
QString PRINT_SALE_DOCUMENT_VAT(AppContext& ctx, const SaleDocument& doc);

namespace sales {

// What one document run needs; the two entry points above make one with the site texts and the
// install folder's fonts.
struct SaleDocumentOptions {
  SaleDocumentTexts texts;
  QString fonts_folder; // empty: the install folder's FONTS
  bool view = true;     // open the file in the reader when done
};
QString print_sale_document(AppContext& ctx, const SaleDocument& doc, DocumentForm form,
                            const SaleDocumentOptions& options);

} // namespace sales
