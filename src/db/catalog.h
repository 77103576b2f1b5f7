#pragma once

#include "db/db_connection.h"

#include <QString>
#include <QStringList>

// What the company database holds, read from the server's catalogue (current schema only).
namespace db::catalog {

// The columns of a table in their order; empty when there is no such table.
QStringList column_names(db::Connection& conn, const QString& table);

// The names of the relations of the given kinds ("r" tables, "p" partitioned tables, "v" views)
// whose names are LIKE the pattern, in name order.
QStringList relations_like(db::Connection& conn, const QStringList& kinds, const QString& pattern);

} // namespace db::catalog
