/*
 * Starts and ends the PDF of a bottling document, whose pages are drawn between begin_document_pdf
 * and one of the two end functions. The page that explains a refusal closes through
 * end_document_pdf as well.
 */
#include "bottling_documents/document_pdf.h"

#include "common/settings_files.h"
#include "common/texts.h"
#include "pdf/druv_pdf.h"

namespace bottling_documents {

void begin_document_pdf(DruvPDF& pdf, const QString& path, const QString& fonts_folder, const DocumentPdfStart& start)
{
  // Title, path, fonts, view and orientation go in before PDFBeginDoc, the margins after it.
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
  // Asked only after PDFEndDoc; on failure the empty path returned also means that nothing was
  // sent to the printer.
  if (!pdf.written())
    return {};
  if (print)
    pdf.PDFPrint(QString());
  return path;
}

QString end_unprintable_pdf(DruvPDF& pdf, const QString& path, const QString& document, const QString& figure)
{
  pdf.PDFSetFont(kCourier, 12, kBold);
  pdf.PDFTextOut(document + QStringLiteral(" cannot be printed:"), 1, 2);
  pdf.PDFTextOut(QStringLiteral("its amount %1 does not fit its column,").arg(figure), 1, 2.6);
  pdf.PDFTextOut(QStringLiteral("even in the smallest type."), 1, 3.2);
  // Whoever asked for it sees why it was not printed.
  pdf.PDFView(true);
  return end_document_pdf(pdf, path, false);
}

QString continued_page_text(const AppContext& ctx, int next_page)
{
  // The number is printed as given: a caller counting its pages from 0 passes page + 2.
  return GET_TEXT(ctx, 5734, QStringLiteral("Continued Page ")) + QString::number(next_page);
}

void draw_rules(DruvPDF& pdf, const QList<Rule>& rules)
{
  for (const Rule& r : rules)
    pdf.PDFDrawLine(r.x1, r.y1, r.x2, r.y2);
}

} // namespace bottling_documents
