/*
 * Grabs the widget as an image and counts the pixels that equal the active highlight colour
 * exactly; blended shades do not count. 50 of 200 gives 0.25.
 */
#include "support/selection_colour.h"

#include <QApplication>
#include <QImage>
#include <QPalette>
#include <QWidget>

double share_in_selection_colour(QWidget* widget)
{
  const QImage image = widget->grab().toImage();
  const QRgb selection = QApplication::palette().color(QPalette::Active, QPalette::Highlight).rgb();
  qint64 painted = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      painted += image.pixel(x, y) == selection ? 1 : 0;
  return double(painted) / (qint64(image.width()) * image.height());
}
