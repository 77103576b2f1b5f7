#pragma once

#include "db/db_connection.h"

#include <QString>
#include <QStringList>

namespace schema {

// The quality checks of production orders (PPCORDER_STATUS) and of production styles
// (PPMSTYLE_QC) are kept in tables with a pair of columns per check of the lookup list "6": the
// check's result, named after its description with every blank as "_" (WET STRENGTH gives
// WET_STRENGTH), and its date (WET_STRENGTH_DATE).

// The column of a check: the description, trimmed and upper-cased, with every blank as "_".
QString qc_column_name(const QString& description);

// Why a check named `name` cannot have its column pair, or empty when it can: the name must make
// a column name (the rule of names built from data, room for "_DATE" included) and neither of the
// pair may be a fixed column of the tables or a column of another check (`other_checks`, their
// column names), letter case aside.
QString qc_column_problem(const QString& name, const QStringList& other_checks);

// Creates the tables when missing, with a pair for every check (PPMSTYLE_QC only for the checks
// whose LINE2 is "YES"); with no check, no table is made. A check whose name cannot make columns is
// left out. When `column_name` names a check that PPCORDER_STATUS lacks, the table is made again
// with every check (so the new pair stands before REMARKS) and its rows copied over; when the table
// is missing, `column_name` is cleared and the table made. A column the table has already (letter
// case aside) changes nothing.
//
// Runs in the caller's transaction, which it needs: a copy that fails (throwing db::Error) takes
// the rebuild back with the caller's rollback, and the table keeps its rows and its layout.
void CREATE_QC_STATUS_TABLES(db::Connection& conn, QString& column_name);

} // namespace schema
