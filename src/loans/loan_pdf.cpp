/*
 * Draws one prepared page with the PDF writer, in the order letterhead picture, texts, rules and
 * frame, and hands back the writer's own word on whether the file was written.
 */
#include "loans/loan_pdf.h"

#include "common/app_context.h"
#include "common/messages.h"
#include "common/settings_files.h"
#include "pdf/druv_pdf.h"
#include "pdf/letterhead.h"

LoanDocumentPrinter::LoanDocumentPrinter(AppContext& ctx, QString fonts_folder)
  : ctx_(ctx), fonts_folder_(fonts_folder.isEmpty() ? install_path(QStringLiteral("FONTS")) : std::move(fonts_folder))
{
}

bool LoanDocumentPrinter::print(const LoanPage& page, const QString& path)
{
  const QString letterhead = letterhead_picture_or_notice(ctx_);
  DruvPDF pdf(ctx_, fonts_folder_);
  pdf.PDFTitle(page.title);
  pdf.PDFFileName(path);
  pdf.PDFLoadAfm(fonts_folder_);
  pdf.PDFView(true);
  pdf.PDFBeginDoc();
  pdf.PDFSetLeftMargin(0.01);
  pdf.PDFSetTopMargin(0);
  if (!letterhead.isEmpty())
    pdf.PDFImage(letterhead, 0.01, 0, 21, 2);
  // Remembers the size last set, so the font is chosen again only when the size changes between
  // neighbouring texts; starting at 0 makes the first text with a real size choose it.
  int size = 0;
  for (const PageText& t : page.texts) {
    if (t.size != size)
      pdf.PDFSetFont(1, size = t.size, 2);
    pdf.PDFTextOut(t.text, t.x, t.y);
  }
  pdf.PDFSetLineWidth(0.04);
  for (const PageRule& r : page.rules)
    pdf.PDFDrawLine(r.x1, r.y1, r.x2, r.y2);
  pdf.PDFDrawRectangle(0.3, 2.6, 20.4, 26.8);
  pdf.PDFSetLineWidth(0.567);
  pdf.PDFSetLineColor(0);
  pdf.PDFSetDrawColor(0);
  pdf.PDFSetTextColor(0);
  pdf.PDFEndDoc();
  return pdf.written();
}
