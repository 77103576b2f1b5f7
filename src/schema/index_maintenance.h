#pragma once

#include "db/db_connection.h"
#include "schema/derived_objects.h"

#include <QString>
#include <QStringList>

namespace schema {

// The index run: the named indexes of the accounts, stores and transport tables and the eighteen
// indexes of every stock table, each made when missing; the tables so marked are rebuilt first.
// Each index is a derived object of its own, so a failing one is reported and the run goes on
// with the next. A table the database does not have (the stores tables of a payroll-only
// company) is passed over.
struct IndexDef {
  QString table;
  QString name;
  QStringList keys;
  QStringList include;
  bool unique = false;
  bool rebuild_when_present = false;
  QString where;  // a partial index's condition
};

// The name of a stock table's index: the table's name followed by the index's suffix. A name
// longer than the server's 63 bytes (a warehouse abbreviation of ten characters with the longest
// suffixes) is cut to 54 characters followed by "_" and eight hexadecimal digits of a hash of the
// whole name, so that names stay unique and each run finds the index it made.
QString stock_index_name(const QString& table, const QString& suffix);

// The statement that makes the index.
QString create_index_statement(const IndexDef& index);
// The table that a statement of create_index_statement indexes (as it names it); empty for any
// other statement.
QString indexed_table(const QString& statement);

// Where the table holds a key of a unique index in more than one row: the table, the key columns
// and the first such key with its number of rows, as the user is told; empty otherwise.
QString duplicate_key_problem(db::Connection& conn, const IndexDef& index);

// An index kept by the run: made when missing (a unique index over doubled keys fails with the
// table and key named), rebuilt when present if the definition asks for it.
DerivedObject maintained_index(const IndexDef& index);

// The index run's objects in run order.
QList<DerivedObject> index_maintenance_objects();

} // namespace schema
