#pragma once

#include "db/db_connection.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace schema {

// Stock movements are kept in one table per store (warehouse) and financial year: "SC" + the
// store's abbreviation + the year of the year's first day + "_" + the year of its last day
// (SCMAIN2023_2024). The stores are the warehouse entries of the lookup lists (type "F"), the
// years the company's financial years.
struct StockTable {
  QString name;   // upper case, as built; the server keeps it in lower case
  QString store;  // the store's abbreviation, trimmed
  QDate year_from;
  QDate year_to;
};

// The name of a store's stock table of a year (the abbreviation trimmed and upper-cased).
QString stock_table_name(const QString& store, const QDate& year_from, const QDate& year_to);

// A store or statement that could not be used, with the reason.
struct StoreFailure {
  QString table;
  QString message;
  QString sqlstate;
};

// Which stock tables a statement runs over.
struct StockTableFilter {
  QStringList stores;   // abbreviations; empty for every store
  QDate from;           // years ending on or after it; invalid or before 1990 for no limit
  QDate to;             // years starting on or before it; likewise
  bool existing_only = false; // leave out the tables the database does not have
  QStringList names{};  // only the tables of these names (upper case, as built); empty for all
  QStringList left_out{}; // not the tables of these names (upper case, as built)
  // The years of every company of the database, not only the company's: a store's table of a
  // year serves each company that has the year (the upgrade and the views over the tables).
  bool every_company = false;
};

// The company's stock tables in a fixed order: years by first and last day, within a year the
// stores by code; a table is listed once, however many years (of several companies) name it. A store whose name cannot make a table name is left out and reported in
// `refused` (when given). Stores are bound as values, never pasted into the query.
QList<StockTable> stock_tables(db::Connection& conn, int company, const StockTableFilter& filter = {},
                               QList<StoreFailure>* refused = nullptr);

// One statement pattern over the stock tables: for each table the statement is prefix + table
// name + suffix, with every "$$$" in it replaced by the table name.
struct YearwiseStatement {
  QString prefix;
  QString suffix;
  QString closing;      // appended once to a joined or single statement (an ORDER BY, say)
  QString mode;         // "E" run for every table; "R" or empty: all joined by " UNION ALL ";
                        // a number n: the statement of the table at position n (from 0)
  StockTableFilter tables;
  QString second;       // mode "E": run after each table's statement ("$$$" replaced), when not empty
  QString third;        // mode "E": run after the second one, when that is not empty
  QList<Value> params;  // mode "E": values of $1, $2... of each table's statement (not of the others)
  // mode "E": when set, makes each table's statement in place of prefix + name + suffix (for a
  // statement that needs more of the table than its name, such as its year)
  std::function<QString(const StockTable&)> statement_of;
};

// Mode "E" over `pattern`, a whole statement that writes the stock table as "$$$".
YearwiseStatement statement_for_each_table(const QString& pattern);

struct YearwiseResult {
  QString text;                  // modes other than "E"; empty when no table was found
  QList<StoreFailure> failures;  // refused stores and, in mode "E", the statements that failed
};

// Builds or runs the statement over the stock tables of the company. In mode "E" every table's
// statements run in one transaction, each table's in a savepoint of its own, so that a table whose
// statement fails (a missing table, a column it has already) does not stop the others; a lock
// another workstation holds is waited for only briefly. The caller must not be in a transaction.
YearwiseResult YEARWISE_STORE_SQL(db::Connection& conn, int company, const YearwiseStatement& statement);

} // namespace schema
