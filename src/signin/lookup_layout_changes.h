#pragma once

#include "common/app_context.h"
#include "signin/lookup_entries.h"

#include <QString>
#include <QStringList>

// What saving or deleting an entry of some lists changes beside PARAMETER: a loan type's salary
// column and deduction head, a quality check's columns, a warehouse's stock tables, the distance
// of a city's accounts. The checks run before anything is written and return why the change
// cannot be made (empty when it can); the changes run in the caller's transaction unless said.

// A new loan type's salary column: a name built from its abbreviation, and not a column of the
// salary rows that no salary head owns (a leave code's or a fixed column).
QString loan_column_problem(db::Connection& conn, const QString& column);
// Adds the column to the salary rows and its deduction head when they are missing, and makes the
// salary views again so that the net pay deducts it.
void add_loan_column(AppContext& ctx, const QString& column);
// Drops the salary column of a deleted loan type when nothing else needs it: never the shared
// column LOAN, not a column another loan type or a loan names, not one a salary head of another
// nature owns. Returns the column dropped, or empty.
QString drop_loan_column(AppContext& ctx, const LookupEntry& loan_type);

// A quality check's columns: the problem of its name among the other checks (`rowpos` is the
// check's own row, 0 for a new one).
QString quality_check_problem(db::Connection& conn, const QString& description, int rowpos);
void add_quality_check_columns(db::Connection& conn, const QString& description);
// The columns follow a changed description (nothing happens when the name stays the same).
void rename_quality_check_columns(db::Connection& conn, const QString& old_description, const QString& description);
void drop_quality_check_columns(db::Connection& conn, const QString& description);

// A new warehouse's abbreviation must make the names of its stock tables.
QString warehouse_problem(const AppContext& ctx, const QString& abvr);
// After a new warehouse is saved (in a transaction of its own): its stock table of every
// financial year, made like the first other warehouse's table of the current year, then the
// derived objects; the company's first warehouse, which has none to copy, gets its table of the
// current year made from the stock tables' layout. Returns what the user is to be told.
QStringList create_warehouse_tables(AppContext& ctx, const QString& abvr);

// Accounts of the city without a distance take the city's distance.
void fill_city_distance(db::Connection& conn, const QString& city, double distance);
