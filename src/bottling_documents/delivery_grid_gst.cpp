#include "bottling_documents/delivery_grid_gst.h"

#include "bottling_documents/delivery_pdf_text.h"
#include "bottling/bottle_kinds.h"
#include "bottling/company_rules.h"
#include "pdf/druv_pdf.h"

#include <initializer_list>

namespace bottling_documents {

namespace {

using bottling::kind_in_set;

void verticals(DruvPDF& pdf, double y1, double y2, std::initializer_list<double> xs)
{
  for (double x : xs)
    pdf.PDFDrawLine(x, y1, x, y2);
}

void invoice_rules(DruvPDF& pdf)
{
  pdf.PDFDrawLine(6.42, 5.45, 10.48, 5.45);
  pdf.PDFDrawLine(13.68, 5.45, 21.82, 5.45);
  pdf.PDFDrawLine(16.74, 4.4, 20, 4.4);
  pdf.PDFDrawLine(23.52, 5.45, 26.56, 5.45);
  pdf.PDFDrawLine(16.74, 4.4, 16.74, 5);
  verticals(pdf, 5.45, 16.3, {7.93, 9.28});
  verticals(pdf, 5, 16.3, {10.48, 12.01, 13.68, 15.72, 17.76, 19.79, 21.82, 23.52, 26.56});
  verticals(pdf, 5.45, 16, {14.2, 16.23, 18.26, 24.54, 25.55});
  pdf.PDFDrawLine(20.29, 5, 20.29, 16);
}

void breakage_rules(DruvPDF& pdf, const QString& kind)
{
  pdf.PDFDrawLine(10.64, 5.45, 14.71, 5.45);
  pdf.PDFDrawLine(6.42, 5.45, 8.96, 5.45);
  pdf.PDFDrawLine(16.74, 4.4, 20, 4.4);
  pdf.PDFDrawLine(19.63, 5.45, 27.73, 5.45);
  // Empties have a bottles and a shells column where the other kinds have cases, bottles and
  // shells; kind E is laid out as empties.
  if (kind_in_set(kind, bottling::kinds::kLaidOutAsEmpties))
    pdf.PDFDrawLine(7.75, 5.45, 7.75, 16.3);
  else
    verticals(pdf, 5.45, 16.3, {7.26, 8.1});
  verticals(pdf, 5, 16.3, {8.96, 9.8, 10.64, 12, 13.36, 14.71, 15.89, 17.93, 19.63, 21.66, 23.67, 25.71});
  verticals(pdf, 5.45, 16.3, {11.33, 12.68, 14.04, 20.12, 22.14, 26.21});
  pdf.PDFDrawLine(16.74, 4.4, 16.74, 16.3);
  // Purchases carry the TCS box beside the amount in words.
  if (kind_in_set(kind, bottling::kinds::kPurchases)) {
    pdf.PDFDrawLine(24.2, 5.45, 24.2, 17.2);
    pdf.PDFDrawLine(27.74, 5, 27.74, 17.2);
    pdf.PDFDrawLine(24.2, 16.7, 29.4, 16.7);
  } else {
    pdf.PDFDrawLine(24.2, 5.45, 24.2, 16.3);
    pdf.PDFDrawLine(27.74, 5, 27.74, 16.3);
  }
}

} // namespace

void DRAW_DELIVERY_GRID_GST(DruvPDF& pdf, int company, const QDate& document_date, const QString& kind)
{
  pdf.PDFSetLineWidth(0.04);
  pdf.PDFDrawRectangle(0.3, 0.6, 29.1, 20);
  pdf.PDFDrawLine(0.3, 2.45, 29.4, 2.45);
  pdf.PDFDrawLine(9.3, 2.5, 9.3, 5);
  pdf.PDFDrawLine(20, 2.5, 20, 5);
  pdf.PDFDrawLine(0.3, 5, 29.4, 5);
  pdf.PDFDrawLine(0.3, 5.8, 29.4, 5.8);
  pdf.PDFDrawLine(4.9, 5, 4.9, 16.3);
  if (bottling::gst_era(company, document_date)) {
    pdf.PDFDrawLine(6.42, 5, 6.42, 16.3);
    if (kind_in_set(kind, bottling::kinds::kSalesAndReturns))
      invoice_rules(pdf);
    else
      breakage_rules(pdf, kind);
  }
  pdf.PDFDrawLine(0.3, 16, 29.4, 16);
  pdf.PDFDrawLine(0.3, 16.3, 29.4, 16.3);
  pdf.PDFDrawLine(0.3, 17.2, 29.4, 17.2);
  pdf.PDFDrawLine(0.3, 19.8, 11.5, 19.8);
  pdf.PDFDrawLine(11.5, 17.2, 11.5, 20.6);
  reset_pen(pdf);
}

} // namespace bottling_documents
