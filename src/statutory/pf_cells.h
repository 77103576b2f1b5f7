#pragma once

#include "common/value_format.h"

#include <QString>

// The fixed-width pieces the provident fund's printer forms are made of.
namespace pf_cells {

inline const QString kBar = QStringLiteral("|");

inline QString blanks(int n) { return QString(n, u' '); }
inline QString dashes(int n) { return QString(n, u'-'); }

// A FORMAT_COLUMN cell of `width` characters.
inline QString cell(const AppContext& ctx, const Value& value, int width, int decimals = 0)
{
  return FORMAT_COLUMN(ctx, value, width, decimals);
}

} // namespace pf_cells
