/*
 * Copies rows with a single INSERT ... SELECT. The catalogue gives the columns of both tables, one
 * pass over the target's columns fills two parallel lists, names and values, and the checks after
 * it refuse the copy before anything is written. Table names must be plain identifiers because
 * they enter the statement unquoted; the condition and the order enter as given.
 */
#include "db/row_copy.h"

#include "db/catalog.h"

#include <QSet>

namespace db {
namespace {

Error refused(const QString& why)
{
  return Error(QStringLiteral("42602"), QStringLiteral("Rows cannot be copied: %1").arg(why));
}

QList<catalog::Column> columns_of(Connection& conn, const QString& table)
{
  if (!is_safe_identifier(table))
    throw refused(QStringLiteral("\"%1\" is not a plain table name").arg(table));
  const QList<catalog::Column> columns = catalog::columns(conn, table);
  if (columns.isEmpty())
    throw refused(QStringLiteral("there is no table %1").arg(table));
  return columns;
}

QSet<QString> lower_case(const QStringList& names)
{
  QSet<QString> set;
  for (const QString& name : names)
    set.insert(name.toLower());
  return set;
}

} // namespace

long long copy_rows(Connection& conn, const RowCopy& copy)
{
  const QList<catalog::Column> target = columns_of(conn, copy.to);
  QSet<QString> source;
  for (const catalog::Column& c : columns_of(conn, copy.from))
    source.insert(c.name.toLower());
  QMap<QString, QString> set;
  for (auto it = copy.set.cbegin(); it != copy.set.cend(); ++it)
    set.insert(it.key().toLower(), it.value());
  const QSet<QString> left_out = lower_case(copy.leave_out);

  QStringList names;
  QStringList values;
  for (const catalog::Column& c : target) {
    const QString name = c.name.toLower();
    // An expression in `set` brings a server-filled column back into the copy, but does not
    // override leave_out.
    if (left_out.contains(name) || (c.server_filled && !copy.keep_keys && !set.contains(name)))
      continue;
    // take removes each expression as it is used, so one still there after the loop found no place
    // in the copy.
    if (set.contains(name))
      values << set.take(name);
    else if (source.contains(name))
      values << quote_identifier(c.name);
    else
      continue;
    names << quote_identifier(c.name);
  }
  if (!set.isEmpty())
    throw refused(QStringLiteral("table %1 has no column %2").arg(copy.to, set.firstKey()));
  if (names.isEmpty())
    throw refused(QStringLiteral("tables %1 and %2 have no column in common").arg(copy.from, copy.to));
  // One arg call replaces all four markers in a single pass, so a "%1" inside an expression is not
  // taken for a marker.
  QString sql = QStringLiteral("INSERT INTO %1 (%2) SELECT %3 FROM %4")
                  .arg(copy.to, names.join(QStringLiteral(", ")), values.join(QStringLiteral(", ")), copy.from);
  if (!copy.where.isEmpty())
    sql += QStringLiteral(" WHERE ") + copy.where;
  if (!copy.order_by.isEmpty())
    sql += QStringLiteral(" ORDER BY ") + copy.order_by;
  return conn.exec(sql, copy.params).affected_rows();
}

} // namespace db
