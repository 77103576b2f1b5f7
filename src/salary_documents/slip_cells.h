#pragma once

#include "common/value_format.h"

#include <QString>

#include <optional>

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

// A number of days; none (a leave type the company lacks) gives blanks.
inline QString days(const AppContext& ctx, std::optional<double> value, int width, int decimals,
                    const QString& zero_mark = kDash)
{
  return FORMAT_COLUMN(ctx, value ? Value(*value) : Value(), width, ColumnOptions{decimals, 0, 0, zero_mark});
}

inline QString text(const AppContext& ctx, const QString& value, int width)
{
  return FORMAT_COLUMN(ctx, Value(value), width);
}

inline QString blanks(int count)
{
  return QString(count, u' ');
}

} // namespace slip_cells
