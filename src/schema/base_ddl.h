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

// The statements of the base DDL files with the table each of them makes or indexes, in run
// order. Every statement of the files is to be a CREATE TABLE or CREATE INDEX "IF NOT EXISTS".
struct BaseStatement {
  QString table; // lower case; empty for a statement of any other kind
  QString sql;
};
QList<BaseStatement> base_statements();

// Makes the base tables the database lacks (with their indexes), in the layout the upgrade steps
// start from, in one transaction; tables it has are not touched. A company database made before
// the program knew a table thus gets it from the upgrade. Returns the tables made.
QStringList create_missing_base_tables(db::Connection& conn);

// Gives a fresh database the layout of a new company database: the base tables brought to the
// current layout by the schema steps, and the company-independent derived objects. Throws
// db::Error when any step fails, since on a fresh database that is a fault of the steps.
void create_base_tables(db::Connection& conn);

} // namespace schema
