#pragma once

#include "db/db_connection.h"

#include <QList>
#include <QPair>
#include <QString>

namespace schema {

// The base DDL files (name, text) in the order they run.
QList<QPair<QString, QString>> base_ddl_files();

// Runs the base DDL files whose names contain `only` (all of them when empty), in one transaction:
// the tables as they stand before the schema upgrade.
void run_base_ddl(db::Connection& conn, const QString& only = {});

// Gives a fresh database the layout of a new company database: the base tables brought to the
// current layout by the schema steps, and the company-independent derived objects. Throws
// db::Error when any step fails, since on a fresh database that is a fault of the steps.
void create_base_tables(db::Connection& conn);

} // namespace schema
