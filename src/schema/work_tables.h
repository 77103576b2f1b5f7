#pragma once

#include "db/db_connection.h"

#include <QDate>
#include <QStringList>

struct AppContext;

namespace schema {

// Removes the stale work tables (names beginning "TT" or "SCSPLIT") of the company database: those
// first seen before `today`. The server keeps no creation date, so each work table's day is noted
// the first time it is seen (or when its maker notes it) and the table goes on a later day. Only
// tables are dropped; a failing drop is recorded and the others still go. Returns the failures.
QStringList remove_temp_tables(db::Connection& conn, const QDate& today);

// The same on the company connection, with the workstation's date.
QStringList RemoveTempTables(AppContext& ctx);

// Notes that a work table was made today (for the routines that make them).
void note_work_table(db::Connection& conn, const QString& name, const QDate& today);

} // namespace schema
