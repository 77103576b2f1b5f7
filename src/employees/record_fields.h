#pragma once

#include "db/db_connection.h"

#include <QDate>
#include <QString>

#include <optional>
#include <type_traits>

// Typed reading of one field of a result row, as the record structs of the payroll tables need it:
// Null stays distinguishable where the tables give it a meaning of its own.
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

// A number column read with a default for Null.
inline double number_or(const db::Result& r, int row, const char* column, double fallback)
{
  return number(r, row, column).value_or(fallback);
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

// Values for binding: an empty optional binds as Null.
inline Value bind(const std::optional<QDate>& d) { return d ? Value(*d) : Value(); }
inline Value bind(const std::optional<double>& n) { return n ? Value(*n) : Value(); }

// The records of "SELECT * FROM table WHERE where", each made by from_row(result, row).
template <typename FromRow>
auto read_records(db::Connection& conn, const QString& table, const QString& where, const QList<Value>& params,
                  FromRow from_row)
{
  const db::Result r = conn.exec(QStringLiteral("SELECT * FROM %1 WHERE ").arg(table) + where, params);
  QList<std::invoke_result_t<FromRow, const db::Result&, int>> records;
  for (int row = 0; row < r.rows(); ++row)
    records << from_row(r, row);
  return records;
}

} // namespace fields
