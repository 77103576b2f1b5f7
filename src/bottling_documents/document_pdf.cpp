#include "bottling_documents/document_pdf.h"

#include "common/settings_files.h"
#include "common/texts.h"
#include "pdf/druv_pdf.h"

namespace bottling_documents {

void begin_document_pdf(DruvPDF& pdf, const QString& path, const QString& fonts_folder, const DocumentPdfStart& start)
{
  pdf.PDFTitle(start.title);
  pdf.PDFFileName(path);
  pdf.PDFLoadAfm(fonts_folder.isEmpty() ? install_path(QStringLiteral("FONTS")) : fonts_folder);
  pdf.PDFView(start.view);
  if (start.landscape)
    pdf.PDFOrientation(0);
  pdf.PDFBeginDoc();
  pdf.PDFSetLeftMargin(0.01);
  pdf.PDFSetTopMargin(0);
}

QString end_document_pdf(DruvPDF& pdf, const QString& path, bool print)
{
  pdf.PDFEndDoc();
  if (!pdf.written())
    return {};
  if (print)
    pdf.PDFPrint(QString());
  return path;
}

QString continued_page_text(const AppContext& ctx, int next_page)
{
  return GET_TEXT(ctx, 5734, QStringLiteral("Continued Page ")) + QString::number(next_page);
}

void draw_rules(DruvPDF& pdf, const QList<Rule>& rules)
{
  for (const Rule& r : rules)
    pdf.PDFDrawLine(r.x1, r.y1, r.x2, r.y2);
}

} // namespace bottling_documents
