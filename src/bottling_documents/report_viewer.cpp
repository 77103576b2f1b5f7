/*
 * Opens a report by passing its path and the context to open_document.
 */
#include "bottling_documents/report_viewer.h"

#include "common/open_document.h"

namespace bottling_documents {

void DesktopReportViewer::show_file(const QString& path)
{
  open_document(ctx_, path);
}

} // namespace bottling_documents
