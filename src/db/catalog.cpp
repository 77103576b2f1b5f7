/*
 * Asks PostgreSQL's system catalogue about relations, columns and triggers, passing names as
 * parameters, never spliced into the SQL. The column lookups share one FROM and WHERE tail, to
 * which each adds its select list and its order or extra condition. Nothing is cached: an answer
 * is what the calling connection sees at that moment.
 */
#include "db/catalog.h"

#include "db/column_of.h"

namespace db::catalog {
namespace {

// The live columns of the relation an unquoted name finds.
const QString kColumnsOf = QStringLiteral(
  "FROM pg_attribute WHERE attrelid = to_regclass($1) AND attnum > 0 AND NOT attisdropped");

} // namespace

bool Column::is_text() const
{
  // The prefix takes in both "character(3)" and "character varying(20)", whose lengths differ;
  // "text" carries no length and is compared whole.
  return type.startsWith(QLatin1String("character")) || type == QLatin1String("text");
}

QList<Column> columns(db::Connection& conn, const QString& table)
{
  // to_regclass gives NULL for a name it cannot find; attrelid = NULL matches no row, so the list
  // comes back empty.
  const db::Result r = conn.exec(QStringLiteral("SELECT attname, format_type(atttypid, atttypmod), "
                                                "attidentity <> '' OR attgenerated <> '' ")
                                   + kColumnsOf + QStringLiteral(" ORDER BY attnum"),
                                 {Value(table)});
  QList<Column> list;
  for (int row = 0; row < r.rows(); ++row)
    list << Column{r.text(row, 0), r.text(row, 1), r.value(row, 2).toBool()};
  return list;
}

QStringList column_names(db::Connection& conn, const QString& table)
{
  return column_of(conn.exec(QStringLiteral("SELECT attname ") + kColumnsOf + QStringLiteral(" ORDER BY attnum"),
                                {Value(table)}));
}

bool has_column(db::Connection& conn, const QString& table, const QString& column)
{
  // Only the column name needs lower(): to_regclass folds the table's itself.
  return conn.exec(QStringLiteral("SELECT 1 ") + kColumnsOf + QStringLiteral(" AND attname = lower($2)"),
                   {Value(table), Value(column)})
           .rows()
         > 0;
}

bool table_exists(db::Connection& conn, const QString& table)
{
  return conn.exec(QStringLiteral("SELECT 1 FROM pg_class WHERE oid = to_regclass($1) AND relkind IN ('r', 'p')"),
                   {Value(table)})
           .rows()
         > 0;
}

bool relation_exists(db::Connection& conn, const QString& name)
{
  return conn.exec(QStringLiteral("SELECT to_regclass($1) IS NOT NULL"), {Value(name)}).value(0, 0).toBool();
}

bool trigger_exists(db::Connection& conn, const QString& table, const QString& name)
{
  // tgname is compared as given, without folding case.
  return conn
    .exec(QStringLiteral("SELECT EXISTS (SELECT 1 FROM pg_trigger WHERE tgrelid = to_regclass($1) AND tgname = $2)"),
          {Value(table), Value(name)})
    .value(0, 0)
    .toBool();
}

db::Statement relations_like_statement(const QStringList& kinds, const QString& pattern)
{
  // Kinds "r" and "p" travel as one text, "r,p", split again on the server; an empty list joins to
  // '', which lets every kind through.
  return {QStringLiteral("SELECT relname FROM pg_class WHERE relnamespace = current_schema()::regnamespace "
                         "AND ($1 = '' OR relkind::text = ANY (string_to_array($1, ','))) AND relname LIKE $2 "
                         "ORDER BY relname"),
          {Value(kinds.join(QLatin1Char(','))), Value(pattern)}};
}

QStringList relations_like(db::Connection& conn, const QStringList& kinds, const QString& pattern)
{
  const db::Statement s = relations_like_statement(kinds, pattern);
  return column_of(conn.exec(s.text, s.values));
}

} // namespace db::catalog
