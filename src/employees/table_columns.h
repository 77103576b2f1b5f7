#pragma once

#include "db/db_connection.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

// The catalogue's view of the company tables whose layout follows the company's own definitions
// (salary heads and leave codes are columns). Names come back in lower case, as the server folds
// the unquoted names they were created with, and in the table's column order: later heads may use
// earlier ones, so the order is meaningful.

// The columns of a table of the current schema, by ordinal position; empty for a missing table.
QStringList table_columns(db::Connection& conn, const QString& table);

// A column with the catalogue's type name ("numeric", "character varying", ...).
struct TableColumn {
  QString name;
  QString data_type;
  bool is_text() const { return data_type.contains(QLatin1String("char")) || data_type == QLatin1String("text"); }
};
QList<TableColumn> table_column_list(db::Connection& conn, const QString& table);

// True when the table has the column (compared in lower case).
bool has_column(db::Connection& conn, const QString& table, const QString& column);

// The date that stands for an open end ("valid upto" with no end).
inline const QDate kOpenEndDate(2078, 12, 31);
