#pragma once

#include "db/db_connection.h"
#include "schema/yearwise_store.h"

#include <QList>
#include <QString>

#include <functional>

namespace schema {

// The one layout of every store's stock table of a year (SCMAIN2023_2024): the columns in their
// order, as a statement that makes the table `$$$` when it is missing.
QString stock_table_statement();

// Every stock table keeps its lines within its financial year by a check on CHDATE (a line
// without a day passes), so that a question about some days reads only the tables of the years
// that hold them: the server leaves out, as it plans, each table whose check rules the days out.
// A table serves every company whose year has its name, however the companies' days differ: its
// check spans the days of all those years, and a trigger refuses, in words (SQLSTATE 23514), a
// line outside its own company's year.
// A statement that gives an existing table that check and trigger unless it has them (or has no
// CHDATE, as a bare table a warehouse was made from may lack it). Lines dated
// outside the years make it fail (SQLSTATE 23514) with their number and days, the table left as it
// was, so that they are seen and moved rather than refused one day by surprise.
QString add_stock_year_check_statement(const StockTable& table);

// Every stock table takes only the INOUT values that the rule of a line's movement knows
// (stock_inout_values), and no line without one, which would move nothing without a word, so that
// no line is counted one way by the daily views and another by the carry of a year's stock. A
// statement that gives an existing table that check unless it has it (or has no INOUT): an older
// check, which let a line without INOUT through, is made again. Lines of another INOUT or of none
// make it fail (SQLSTATE 23514) naming their number and values, the table left as it was (with its
// older check), so that they are seen and mended.
QString add_stock_inout_check_statement(const StockTable& table);

// Makes `table` in the layout of the existing stock table `base` (its columns, defaults, numbering
// and indexes; not the base's checks), lets `fill` put lines into it, then gives it the check of its
// year and of its lines' INOUT. Lines that break a check leave it without that check: the reasons
// are returned (empty when both checks were added) and the table is kept. Runs in the caller's
// transaction; a table that cannot be made is thrown (db::Error).
QString create_stock_table_like(db::Connection& conn, const StockTable& table, const QString& base,
                                const std::function<void()>& fill = {});

// Makes the stock tables of the company's stores and years that the database lacks, in that
// layout, with both checks, and gives each table without the check of its year the check (a table
// that exists keeps its layout and lines). Returns the tables that could not be made or checked.
// The caller must not be in a transaction.
QList<StoreFailure> create_stock_tables(db::Connection& conn, int company, const StockTableFilter& tables = {});

} // namespace schema
