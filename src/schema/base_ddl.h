#pragma once

#include "common/db_connection.h"

#include <QList>
#include <QPair>
#include <QString>

namespace schema {

// The base DDL files (name, text) in the order they run.
QList<QPair<QString, QString>> base_ddl_files();

// Runs every base DDL file on a fresh company database, in one transaction.
void create_base_tables(db::Connection& conn);

} // namespace schema
