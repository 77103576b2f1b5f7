#pragma once

#include "pdf/druv_pdf.h"

#include <QList>
#include <QString>

// Texts of the delivery notes' PDF pages: all in Courier, placed in centimetres from the top left.

namespace bottling_documents {

inline constexpr int kCourier = 1;
inline constexpr int kRegular = 0;
inline constexpr int kBold = 2;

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
