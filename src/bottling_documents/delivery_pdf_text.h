#pragma once

#include "bottling_documents/document_pdf.h"
#include "pdf/druv_pdf.h"

#include <QList>
#include <QString>

// Texts of the delivery notes' PDF pages: all in Courier, placed in centimetres from the top left.

namespace bottling_documents {

struct PlacedText {
  double x, y;
  QString text;
};

inline void put_texts(DruvPDF& pdf, int size, int style, const QList<PlacedText>& texts)
{
  pdf.PDFSetFont(kCourier, size, style);
  for (const PlacedText& t : texts)
    pdf.PDFTextOut(t.text, t.x, t.y);
}

// Back to the writer's standard pen: thick black lines, black fill and text.
inline void reset_pen(DruvPDF& pdf)
{
  pdf.PDFSetLineWidth(0.567);
  pdf.PDFSetLineColor(0);
  pdf.PDFSetDrawColor(0);
  pdf.PDFSetTextColor(0);
}

} // namespace bottling_documents
