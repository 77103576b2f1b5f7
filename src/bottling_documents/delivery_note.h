#pragma once

#include "bottling_documents/delivery_note_gst.h"

#include <QString>

struct AppContext;

// The delivery note of the years before GST (delivery note, challan cum transfer advice,
// stock-transfer advice, gate pass or sale return of any kind), as a portrait PDF page or as
// printer text.

namespace bottling_documents {

// Writes the document's note (output mode 1 the PDF, any other the printer text; 2 also switches
// pitch) and shows it: the PDF in the PDF reader and, unless it is a duplicate copy, on the
// default printer; the printer text (the signed-in user's own file) through the viewer. A gate
// pass asks for the approximate value of its goods through the context's user interface. The PDF
// holds 40 lines a page; a longer note goes on with the header on further pages, the last one
// carrying the totals and closing blocks. Returns the written file's path; empty when the
// document has no lines or the file could not be written.
QString PRINT_DELIVERY_NOTE(AppContext& ctx, int company, const QString& kind, const QString& series, int number,
                            ReportViewer& viewer, int output_mode, int duplicate, const DeliveryNoteSetup& setup = {});

} // namespace bottling_documents
