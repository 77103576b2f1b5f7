/*
 * Works out sizes and positions for scaled windows as pure arithmetic, with no state kept. Factors
 * come from placement_factors or resize_factors and are then applied by scaled_control and
 * scaled_font.
 */
#include "common/form_scaling.h"

#include <cmath>

namespace {
constexpr double kTwipsPerInch = 1440;
constexpr double kSmallScreenCorrection = 0.075;
} // namespace

int twips_per_pixel(double dots_per_inch)
{
  // 96 dpi gives 15 and 120 dpi gives 12; a resolution of zero or less falls back to 15.
  return dots_per_inch > 0 ? static_cast<int>(std::lround(kTwipsPerInch / dots_per_inch)) : 15;
}

ScaleFactors placement_factors(QSize screen_px, QSize design_px)
{
  ScaleFactors f;
  // The design size must not be zero in either direction. For 1024 x 600 on a 1024 x 768 design, v
  // is 0.78125 - 0.075 = 0.70625.
  f.h = static_cast<double>(screen_px.width()) / design_px.width();
  f.v = static_cast<double>(screen_px.height()) / design_px.height();
  if (screen_px == QSize(1024, 600))
    f.v -= kSmallScreenCorrection;
  return f;
}

ScaleFactors resize_factors(QSize now_twips, QSize saved_twips)
{
  ScaleFactors f;
  // A direction without a saved size keeps the factor 1, which also avoids dividing by zero.
  if (saved_twips.width() > 0)
    f.h = static_cast<double>(now_twips.width()) / saved_twips.width();
  if (saved_twips.height() > 0)
    f.v = static_cast<double>(now_twips.height()) / saved_twips.height();
  return f;
}

Geometry scaled_control(const Geometry& g, ScaleFactors f, bool is_combo, double park_left)
{
  if (is_combo)
    return {g.left * f.h, g.top * f.v, g.width * f.h, g.height};
  const double left = g.left < 0 ? park_left : g.left;
  return {left * f.h, g.top * f.v, g.width * f.h, g.height * f.v};
}

double scaled_font(double points, ScaleFactors f) { return points * f.font(); }

bool centres_for_mode(const QString& mode)
{
  QString m = mode;
  m.remove(QLatin1Char(' '));
  return m.isEmpty() || m.compare(QLatin1String("C"), Qt::CaseInsensitive) == 0;
}

QPoint centred_position(const QRect& area, QSize window)
{
  // A window larger than the area starts before its edge: width 1200 in 1000 gives an offset of
  // -100.
  return {area.left() + (area.width() - window.width()) / 2, area.top() + (area.height() - window.height()) / 2};
}

QString screen_size_text(QSize screen_px)
{
  return QStringLiteral("%1 X %2").arg(screen_px.width()).arg(screen_px.height());
}
