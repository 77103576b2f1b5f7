#pragma once

#include "bottling_documents/delivery_note_texts.h"
#include "bottling_documents/report_viewer.h"

#include <QString>

struct AppContext;

// The GST delivery note of a bottling document (delivery note, challan, stock-transfer advice,
// tax invoice or sale return), as a landscape PDF page or as printer text.

namespace bottling_documents {

// The PDF file's name in the reports folder: the series and number written together, without
// the characters that would make it a path or an extension.
QString delivery_note_pdf_name(const QString& series, int number);

// What the run is set up with besides its arguments.
struct DeliveryNoteSetup {
  DeliveryNoteTexts texts = DeliveryNoteTexts::load_default();
  QString fonts_folder; // empty: the install folder's FONTS
};

// Writes the document's note (output mode 1 the PDF, any other the printer text; 2 also switches
// pitch) and shows it: the PDF in the PDF reader and, unless it is a duplicate copy, on the
// default printer through the print queue; the printer text through the viewer. The input box
// for an approximate value is the context's user interface. The printer text is the signed-in
// user's own file (delivery_note_text_path). Returns the written file's path;
// empty when the document has no lines or the file could not be written.
QString PRINT_DELIVERY_NOTE_GST(AppContext& ctx, int company, const QString& kind, const QString& series, int number,
                                ReportViewer& viewer, int output_mode, int duplicate, long long load_weight,
                                const DeliveryNoteSetup& setup = {});

} // namespace bottling_documents
