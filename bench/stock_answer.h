#pragma once

#include "db/db_connection.h"

#include <QString>

#include <algorithm>
#include <cmath>

// The stock benchmarks' check of the stock tools' answer (listed, kept by batch, lines, received,
// issued, value, opening stock after the day) against one worked out from the lines' own columns,
// apart from the program's questions and their formulas.
namespace bench {

// The answer of the plain table `stock_floor` ($1 to $4: company, store, item and day): the
// generated lines carry no charges, free quantity or conversion, so that a line's quantity is its
// RCVD and its value RCVD times RATE; the lines out are issues. The items are listed and not kept
// by batch, and there is no opening stock.
inline const QString kIndependentStock = QStringLiteral(
  "SELECT true, false, count(*), COALESCE(sum(rcvd) FILTER (WHERE inout = 'I'), 0), "
  "COALESCE(sum(rcvd) FILTER (WHERE inout = 'O'), 0), "
  "COALESCE(sum(CASE WHEN inout = 'I' THEN rcvd * rate ELSE -rcvd * rate END), 0), 0 FROM stock_floor "
  "WHERE company = $1 AND ofac = $2 AND icode = $3 AND chdate <= $4");

// The same answer, cell by cell: equal texts, or numbers equal to the sixth decimal.
inline bool same_answer(const db::Result& a, const db::Result& b)
{
  if (a.rows() != 1 || b.rows() != 1 || a.columns() != b.columns())
    return false;
  for (int c = 0; c < a.columns(); ++c) {
    bool numbers = false, other = false;
    const double x = a.text(0, c).toDouble(&numbers), y = b.text(0, c).toDouble(&other);
    if (a.text(0, c) != b.text(0, c) && !(numbers && other && std::abs(x - y) <= 1e-6 * std::max(1.0, std::abs(x))))
      return false;
  }
  return true;
}

} // namespace bench
