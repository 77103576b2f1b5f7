#pragma once

#include "db/db_connection.h"

#include <QString>
#include <QStringList>

// The layout of the two tables whose columns follow the company's definitions: every salary head
// is a column of the monthly salary rows and of the salary revisions, every leave code a column of
// the salary rows. Names built from these definitions go into DDL unquoted, so they are checked
// first; layout changes run inside the caller's transaction together with the definition row.

inline const QString kSalaryTable = QStringLiteral("employee_salary");
inline const QString kRevisionTable = QStringLiteral("employee_change");

// Why `name` (already upper-cased) cannot become a column, or empty when it can: blank, longer
// than `max_length` characters (and 63 bytes with room for the "O" of a full-month column), not a
// letter followed by letters, digits and "_", or a reserved word. `what` names the field in the
// message ("Salary Head").
QString column_name_problem(const QString& name, const QString& what, int max_length);

// The first of `names` that is already a column of either salary table (lower case), or empty.
QString existing_salary_column(db::Connection& conn, const QStringList& names);

// Starts a layout change inside the open transaction: a bounded wait for the table locks, so that
// a salary run on another workstation makes the change fail instead of hanging every workstation
// queued behind it.
void begin_layout_change(db::Connection& conn);

// The derived views read head columns, and a column a view reads cannot be dropped: the views are
// dropped before and made again after a change, in the same transaction.
void drop_salary_views(db::Connection& conn);
void create_salary_views(db::Connection& conn, int company);

// Runs an ALTER TABLE on one of the salary tables.
void alter_salary_table(db::Connection& conn, const QString& table, const QString& action);
