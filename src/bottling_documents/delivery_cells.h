#pragma once

#include "common/decimal_rounding.h"
#include "common/value_format.h"

#include <QString>

// The fixed-width pieces that the delivery notes' lines are built of, on the PDF page (Courier)
// and in the printer text alike.

namespace bottling_documents {

inline QString blanks(int n)
{
  return QString(n, u' ');
}

inline QString centred(const QString& text, int width)
{
  return ALIGN_TEXT(QString(text), width, QStringLiteral("C"));
}

// A FORMAT_COLUMN cell: numbers right-aligned with the decimals, zero as "-", texts cut.
inline QString cell(const AppContext& ctx, const Value& value, int width, int decimals = 0)
{
  return FORMAT_COLUMN(ctx, value, width, decimals);
}

// An amount as its money figure prints it, to the paise, a half away from zero: what a total adds
// up and what the words of an amount read, so that a total is the sum of the figures printed above it.
inline double printed_amount(double amount, int decimals = 2)
{
  return round_half_away(amount, decimals);
}

// A number that may be missing: blanks when it is.
inline QString optional_cell(const AppContext& ctx, const std::optional<double>& value, int width, int decimals = 0)
{
  return value ? cell(ctx, *value, width, decimals) : blanks(width);
}

} // namespace bottling_documents
