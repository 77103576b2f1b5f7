#pragma once

#include "db/db_connection.h"

#include <QList>
#include <QString>
#include <QStringList>

// What a database holds, read from the server's catalogue: the one place every folder asks which
// tables and columns exist. Tables are found as an unquoted name would find them (letter case
// folds, the search path applies). Names come back as the catalogue keeps them, in lower case for
// the unquoted names the program creates, and columns in the table's column order: later salary
// heads may use earlier ones, so that order is meaningful.
namespace db::catalog {

// A column with its type as a declaration writes it ("numeric", "character varying(20)").
struct Column {
  QString name;
  QString type;
  bool server_filled = false; // an identity or generated column: the server gives its value
  bool is_text() const;
};

// The columns of a table or view; empty when there is no such relation.
QList<Column> columns(db::Connection& conn, const QString& table);
QStringList column_names(db::Connection& conn, const QString& table);

// True when the table or view has the column (letter case aside).
bool has_column(db::Connection& conn, const QString& table, const QString& column);

// True when a table (not a view) of that name exists.
bool table_exists(db::Connection& conn, const QString& table);

// True when a relation of any kind (table, view, index, sequence ...) of that name exists.
bool relation_exists(db::Connection& conn, const QString& name);

// True when the table has a trigger of that name.
bool trigger_exists(db::Connection& conn, const QString& table, const QString& name);

// The names of the relations of the current schema whose names are LIKE the pattern, in name
// order, of the given kinds ("r" tables, "p" partitioned tables, "v" views ...) or of every kind
// (indexes and sequences included) when no kind is given.
QStringList relations_like(db::Connection& conn, const QStringList& kinds, const QString& pattern);
// The same question as a statement, for a caller that sends it in one batch with others; its
// result's first column holds the names.
db::Statement relations_like_statement(const QStringList& kinds, const QString& pattern);

} // namespace db::catalog
