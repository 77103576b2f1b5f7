#pragma once

#include "db/db_connection.h"

#include <QDate>
#include <QString>

#include <optional>

// Typed reading of one field of a result row, for the few reads of computed columns that are no
// record (records go through a db::RecordMap): Null stays distinguishable where it means something.
namespace fields {

inline std::optional<QDate> date(const db::Result& r, int row, const char* column)
{
  const int c = r.column_index(QString::fromLatin1(column));
  if (c < 0 || r.is_null(row, c))
    return std::nullopt;
  return r.value(row, c).toDate();
}

inline std::optional<double> number(const db::Result& r, int row, const char* column)
{
  const int c = r.column_index(QString::fromLatin1(column));
  if (c < 0 || r.is_null(row, c))
    return std::nullopt;
  return r.value(row, c).toDouble();
}

// A flag column: Null as false unless said otherwise.
inline bool flag(const db::Result& r, int row, const char* column, bool when_null = false)
{
  const std::optional<double> n = number(r, row, column);
  return n ? *n != 0 : when_null;
}

inline QString text(const db::Result& r, int row, const char* column)
{
  const int c = r.column_index(QString::fromLatin1(column));
  return c < 0 ? QString() : r.text(row, c);
}

} // namespace fields
