#pragma once

#include "db/db_connection.h"
#include "schema/yearwise_store.h"

#include <QList>
#include <QString>

namespace schema {

// The one layout of every store's stock table of a year (SCMAIN2023_2024): the columns in their
// order, as a statement that makes the table `$$$` when it is missing.
QString stock_table_statement();

// Every stock table keeps its lines within its financial year by a check on CHDATE (a line
// without a day passes), so that a question about some days reads only the tables of the years
// that hold them: the server leaves out, as it plans, each table whose check rules the days out.
// The check as an element of a table's definition.
QString stock_year_check(const StockTable& table);

// A statement that gives an existing table the check of its year unless it has it (or has no
// CHDATE, as a bare table a warehouse was made from may lack it). Lines dated
// outside the year make it fail (SQLSTATE 23514) with their number and days, the table left as it
// was, so that they are seen and moved rather than refused one day by surprise.
QString add_stock_year_check_statement(const StockTable& table);

// Makes the stock tables of the company's stores and years that the database lacks, in that
// layout with the check of the year (a table that exists is left as it is). Returns the tables
// that could not be made.
// The caller must not be in a transaction.
QList<StoreFailure> create_stock_tables(db::Connection& conn, int company, const StockTableFilter& tables = {});

} // namespace schema
