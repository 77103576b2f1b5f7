/*
 * Asks information_schema for a table's columns, limited to the current schema, so a table of the
 * same name in another schema does not count. Every call runs its own query and nothing is kept
 * between calls. Names are lowered before they are bound, so a table created in quotes with
 * capitals is not found.
 */
#include "employees/table_columns.h"


QStringList table_columns(db::Connection& conn, const QString& table)
{
  const db::Result r = conn.exec(
    QStringLiteral("SELECT column_name FROM information_schema.columns WHERE table_schema = current_schema() "
                   "AND table_name = $1 ORDER BY ordinal_position"),
    {Value(table.toLower())});
  QStringList names;
  for (int row = 0; row < r.rows(); ++row)
    names << r.text(row, 0);
  return names;
}

bool has_column(db::Connection& conn, const QString& table, const QString& column)
{
  // No row covers a missing table as well as a missing column.
  const db::Result r = conn.exec(
    QStringLiteral("SELECT 1 FROM information_schema.columns WHERE table_schema = current_schema() "
                   "AND table_name = $1 AND column_name = $2"),
    {Value(table.toLower()), Value(column.toLower())});
  return r.rows() > 0;
}

QList<TableColumn> table_column_list(db::Connection& conn, const QString& table)
{
  const db::Result r = conn.exec(
    QStringLiteral("SELECT column_name, data_type FROM information_schema.columns "
                   "WHERE table_schema = current_schema() AND table_name = $1 ORDER BY ordinal_position"),
    {Value(table.toLower())});
  QList<TableColumn> list;
  for (int row = 0; row < r.rows(); ++row)
    list << TableColumn{r.text(row, 0), r.text(row, 1)};
  return list;
}
