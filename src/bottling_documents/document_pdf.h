#pragma once

#include <QString>

class DruvPDF;

namespace bottling_documents {

// How a bottling document's PDF begins: its title, whether the reader shows it once written, and
// its orientation.
struct DocumentPdfStart {
  QString title;
  bool view = true;
  bool landscape = false;
};

// Begins the writer as every bottling document begins it: titled, named by its path, its fonts from
// the given folder (empty: the install folder's), no left or top margin.
void begin_document_pdf(DruvPDF& pdf, const QString& path, const QString& fonts_folder, const DocumentPdfStart& start);

// Ends the document (which shows it when asked at the start) and prints it when `print`. Returns
// the path, or nothing when the file could not be written.
QString end_document_pdf(DruvPDF& pdf, const QString& path, bool print);

} // namespace bottling_documents
