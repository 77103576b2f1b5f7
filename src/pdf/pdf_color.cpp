/*
 * Turns a colour given as components, a number or an HTML text into the operands of a PDF colour
 * operator. The constructor used sets the kind, which picks the branch in operands(); operands_of
 * then clamps and scales the components.
 */
#include "pdf/pdf_color.h"

#include "pdf/pdf_format.h"

#include <algorithm>
#include <cmath>

namespace {

QByteArray operands_of(int r, int g, int b)
{
  QByteArray out;
  for (int c : {r, g, b}) {
    if (!out.isEmpty())
      out.append(' ');
    pdf::append_fixed(out, std::clamp(c, 0, 255) / 255.0, 3);
  }
  return out;
}

} // namespace

PdfColor::PdfColor(double value) : kind_(Kind::Invalid), html_(QString::number(value))
{
  // The bound lies below the largest long long, about 9.22e18, so the cast cannot overflow.
  if (std::isfinite(value) && std::fabs(value) < 9e18) {
    kind_ = Kind::Number;
    value_ = static_cast<long long>(value);
  }
}

std::optional<QByteArray> PdfColor::operands() const
{
  switch (kind_) {
  case Kind::Invalid:
    return std::nullopt;
  case Kind::Components:
    return operands_of(r_, g_, b_);
  case Kind::Number: {
    // Values beyond 24 bits keep their colour bytes.
    const long long v = value_ & 0xFFFFFF;
    // Red sits in the lowest byte: 255 gives "1.000 0.000 0.000".
    return operands_of(static_cast<int>(v & 0xFF), static_cast<int>(v >> 8 & 0xFF), static_cast<int>(v >> 16 & 0xFF));
  }
  case Kind::Html: {
    if (!html_.startsWith(u'#'))
      return std::nullopt;
    // Short texts are padded on the left, not doubled: "#ABC" is read as 000ABC. Longer ones keep
    // their last six digits.
    const QString digits = html_.mid(1).rightJustified(6, u'0').right(6);
    bool ok_r = false, ok_g = false, ok_b = false;
    const int r = digits.mid(0, 2).toInt(&ok_r, 16);
    const int g = digits.mid(2, 2).toInt(&ok_g, 16);
    const int b = digits.mid(4, 2).toInt(&ok_b, 16);
    if (!ok_r || !ok_g || !ok_b)
      return std::nullopt;
    return operands_of(r, g, b);
  }
  }
  return std::nullopt;
}

QString PdfColor::text() const
{
  switch (kind_) {
  case Kind::Components: return QStringLiteral("%1, %2, %3").arg(r_).arg(g_).arg(b_);
  case Kind::Html:
  case Kind::Invalid: return html_;
  case Kind::Number: return QString::number(value_);
  }
  return {};
}
