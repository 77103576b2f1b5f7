/*
 * Turns query results into lists of texts, cell by cell in the server's row and column order. The
 * other helpers build on that one conversion.
 */
#include "support/result_rows.h"

Rows rows_of(const db::Result& result)
{
  Rows rows;
  for (int r = 0; r < result.rows(); ++r) {
    QStringList row;
    for (int c = 0; c < result.columns(); ++c)
      row << (result.is_null(r, c) ? kNullText : result.text(r, c));
    rows << row;
  }
  return rows;
}

Rows rows_of(db::Connection& conn, const QString& sql, const QList<Value>& params)
{
  return rows_of(conn.exec(sql, params));
}

QStringList column_of(db::Connection& conn, const QString& sql, const QList<Value>& params)
{
  QStringList values;
  for (const QStringList& row : rows_of(conn, sql, params))
    values << row.value(0);
  return values;
}

// The cursor lives only as long as its transaction, so the call that opens it and the FETCH share
// tx, which ends after the rows are in.
db::Result fetch_cursor(db::Connection& conn, const QString& routine, const QString& arguments, const QList<Value>& params)
{
  db::Transaction tx(conn);
  conn.exec(QStringLiteral("SELECT %1(%2)").arg(routine, arguments), params);
  return conn.exec(QStringLiteral("FETCH ALL FROM %1").arg(routine));
}

Rows cursor_rows_of(db::Connection& conn, const QString& routine, const QString& arguments)
{
  const db::Result r = fetch_cursor(conn, routine, arguments);
  QStringList names;
  for (int i = 0; i < r.columns(); ++i)
    names << r.column_name(i);
  // An empty result still gives one row, the column names.
  return Rows{names} + rows_of(r);
}
