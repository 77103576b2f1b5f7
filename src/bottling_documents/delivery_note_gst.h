#pragma once

#include "bottling_documents/delivery_note_texts.h"

#include <QString>

struct AppContext;

// The GST delivery note of a bottling document (delivery note, challan, stock-transfer advice,
// tax invoice or sale return), as a landscape PDF page or as printer text.

namespace bottling_documents {

// Shows a printer text file: the calling window's report viewer.
class ReportViewer {
public:
  virtual ~ReportViewer() = default;
  virtual void show_file(const QString& path) = 0;
};

// The viewer that hands the file to the desktop (the program's text viewer or the user's editor).
class DesktopReportViewer final : public ReportViewer {
public:
  explicit DesktopReportViewer(AppContext& ctx) : ctx_(ctx) {}
  void show_file(const QString& path) override;

private:
  AppContext& ctx_;
};

// The PDF file's name in the reports folder: the series and number written together, without
// the characters that would make it a path or an extension.
QString delivery_note_pdf_name(const QString& series, int number);
inline const QString kDeliveryNoteTextName = QStringLiteral("DealerDeliverNote.TXT");

// What the run is set up with besides its arguments.
struct DeliveryNoteSetup {
  DeliveryNoteTexts texts = DeliveryNoteTexts::load_default();
  QString fonts_folder; // empty: the install folder's FONTS
};

// Writes the document's note (output mode 1 the PDF, any other the printer text; 2 also switches
// pitch) and shows it: the PDF in the PDF reader and, unless it is a duplicate copy, on the
// default printer through the print queue; the printer text through the viewer. The input box
// for an approximate value is the context's user interface. Returns the written file's path;
// empty when the document has no lines or the file could not be written.
QString PRINT_DELIVERY_NOTE_GST(AppContext& ctx, int company, const QString& kind, const QString& series, int number,
                                ReportViewer& viewer, int output_mode, int duplicate, long long load_weight,
                                const DeliveryNoteSetup& setup = {});

} // namespace bottling_documents
