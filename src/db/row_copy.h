#pragma once

#include "db/db_connection.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

namespace db {

// Rows copied from one table to another of the same layout, column by column by name. A statement
// "INSERT INTO to SELECT * FROM from" pairs the columns by their position: with the key column
// dropped from a work copy, or two tables whose columns were added in another order, every value
// would land in its neighbour's column. Here the columns are named on both sides.
struct RowCopy {
  QString from;                // the source table
  QString to;                  // the target table
  QString where;               // condition on the source rows (empty: all), may use $1, $2 ...
  QString order_by;            // order of the source rows, which new keys follow (empty: any)
  QList<Value> params;         // values of $1, $2 ... in `where` and `set`
  QMap<QString, QString> set;  // target column -> SQL expression written in place of the source's value
  QStringList leave_out;       // further target columns left to their defaults
  bool keep_keys = false;      // copy the values of the target's identity columns instead of new keys
};

// Copies the rows and returns how many were copied. The columns are the target's, in its order,
// that the source also has (letter case aside) or that `set` gives, less those left out and, unless
// the keys are kept, less the target's identity and generated columns, which the server fills (a
// copy then gets a key of its own). Throws db::Error for a table that does not exist, a name that is
// not a plain identifier, a column of `set` the target lacks, or a copy with no column in common.
long long copy_rows(Connection& conn, const RowCopy& copy);

} // namespace db
