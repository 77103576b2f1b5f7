#include "db/catalog.h"

namespace db::catalog {
namespace {

QStringList first_column(const db::Result& rows)
{
  QStringList values;
  for (int row = 0; row < rows.rows(); ++row)
    values << rows.text(row, 0);
  return values;
}

} // namespace

QStringList column_names(db::Connection& conn, const QString& table)
{
  return first_column(conn.exec(
    QStringLiteral("SELECT attname FROM pg_attribute WHERE attrelid = to_regclass($1) AND attnum > 0 "
                   "AND NOT attisdropped ORDER BY attnum"),
    {Value(table)}));
}

QStringList relations_like(db::Connection& conn, const QStringList& kinds, const QString& pattern)
{
  return first_column(conn.exec(
    QStringLiteral("SELECT relname FROM pg_class WHERE relnamespace = current_schema()::regnamespace "
                   "AND relkind::text = ANY (string_to_array($1, ',')) AND relname LIKE $2 ORDER BY relname"),
    {Value(kinds.join(QLatin1Char(','))), Value(pattern)}));
}

} // namespace db::catalog
