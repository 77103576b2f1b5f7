#pragma once

#include "db/db_connection.h"
#include "schema/yearwise_store.h"

#include <QList>
#include <QString>

namespace schema {

// The one layout of every store's stock table of a year (SCMAIN2023_2024): the columns in their
// order, as a statement that makes the table `$$$` when it is missing.
QString stock_table_statement();

// Makes the stock tables of the company's stores and years that the database lacks, in that
// layout (a table that exists is left as it is). Returns the tables that could not be made.
// The caller must not be in a transaction.
QList<StoreFailure> create_stock_tables(db::Connection& conn, int company, const StockTableFilter& tables = {});

} // namespace schema
