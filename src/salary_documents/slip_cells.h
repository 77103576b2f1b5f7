#pragma once

#include "common/value_format.h"

#include <QString>

#include <algorithm>

struct AppContext;

// The fixed-width cells both slip layouts are made of (the PDF is drawn in a fixed-pitch font, so
// the same cells line up there as on a printer).
namespace slip_cells {

// Zero marks of amount cells: a dash in the middle, blanks, or the zero written out.
inline const QString kDash = QStringLiteral("-");
inline const QString kBlank = QStringLiteral(" ");
inline const QString kZero = QStringLiteral("0.00");

inline QString money(const AppContext& ctx, double value, int width, const QString& zero_mark = kDash, int decimals = 2)
{
  return FORMAT_COLUMN(ctx, Value(value), width, ColumnOptions{decimals, 0, 0, zero_mark});
}

inline QString blanks(int count)
{
  return QString(count, u' ');
}

// A number of days.
inline QString days(const AppContext& ctx, double value, int width, int decimals, const QString& zero_mark = kDash)
{
  return money(ctx, value, width, zero_mark, decimals);
}

// A text cell. A text without a digit is neither a number nor a date, so it is cut and padded as
// FORMAT_COLUMN would do, without first being tried against every date pattern (a slip run has
// hundreds of thousands of such cells).
inline QString text(const AppContext& ctx, const QString& value, int width)
{
  if (std::none_of(value.cbegin(), value.cend(), [](QChar c) { return c.isDigit(); }))
    return value.left(width).leftJustified(width, u' ');
  return FORMAT_COLUMN(ctx, Value(value), width);
}

} // namespace slip_cells
