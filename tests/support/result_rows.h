#pragma once

#include "db/db_connection.h"
#include "support/qt_printers.h"

#include <QList>
#include <QString>
#include <QStringList>

// A query's rows as the texts the server sends, Null as "<null>", so that a whole result is
// checked in one comparison and a failure prints every cell:
//   EXPECT_EQ(rows_of(conn, "SELECT lcode, edays FROM x"), (Rows{{"CL", "2"}, {"EL", "7.5"}}));
using Rows = QList<QStringList>;

inline const QString kNullText = QStringLiteral("<null>");

Rows rows_of(const db::Result& result);
Rows rows_of(db::Connection& conn, const QString& sql, const QList<Value>& params = {});

// The first column of every row.
QStringList column_of(db::Connection& conn, const QString& sql, const QList<Value>& params = {});

// A routine that opens a cursor of its own name, called with `arguments` (SQL text, or
// placeholders for `params`), and the cursor fetched whole in one transaction that is then
// rolled back.
db::Result fetch_cursor(db::Connection& conn, const QString& routine, const QString& arguments,
                        const QList<Value>& params = {});
// The same as rows: its column names first, then its rows.
Rows cursor_rows_of(db::Connection& conn, const QString& routine, const QString& arguments);
