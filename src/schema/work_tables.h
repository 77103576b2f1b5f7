#pragma once

#include "db/db_connection.h"

#include <QDate>
#include <QStringList>

struct AppContext;

namespace schema {

// Removes the stale work tables of the company database. A work table goes only when all of these
// hold, so that no table another routine or workstation still needs is dropped:
//  - the work-table routine (NEW_TEMP_TABLE) made it, and noted its day and its maker's sign-in;
//  - it is a plain table (a view or anything else so named is left alone);
//  - it was made before `today`;
//  - its maker's sign-in has ended: the sign-in log row carries a log-out time, or the same user
//    has signed in again since on the same computer (a crash leaves no log-out time).
// A drop that fails is recorded and the removal goes on with the next table (a lost connection is
// thrown). Returns the failures, each as "table: reason".
QStringList remove_temp_tables(db::Connection& conn, const QDate& today);

// The same on the company connection, with the workstation's date.
QStringList RemoveTempTables(AppContext& ctx);

} // namespace schema
