#pragma once

#include "db/advisory_locks.h"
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

// Held while a salary month is prepared or computed (on any workstation): the salary tables keep
// the layout the run read, so no head or leave column it names goes away under it. Released when
// destroyed, or with the connection when that is lost. Taken again on a connection that holds it
// (a month's data read under its run's lock), the server grants it at once (db::SessionLock).
class SalaryLayoutLock {
public:
  explicit SalaryLayoutLock(db::Connection& conn);
  // Taken without waiting, for work that must stay on a window's own connection (its temporary
  // tables): held() is false while another workstation changes the layout.
  using WithoutWaiting = db::SessionLock::WithoutWaiting;
  SalaryLayoutLock(db::Connection& conn, WithoutWaiting);
  bool held() const { return lock_.held(); }

private:
  db::SessionLock lock_;
};

// What work that takes the layout lock without waiting says while the layout is being changed.
inline const QString kLayoutBeingChanged = QStringLiteral(
  "Salary heads or leave types are being changed on another workstation. Nothing was done: try again when it has "
  "finished.");

// What a layout change says while a salary month is being worked on.
inline const QString kLayoutInUse = QStringLiteral(
  "A salary month is being prepared or computed. Salary heads and leave types can be changed when it has finished");

// Starts a layout change inside the open transaction; false (nothing changed) while a salary month
// is being worked on. The wait for the table locks is bounded (by the session's lock wait, and at
// most ten seconds), so that a long transaction on another workstation makes the change fail with
// nothing changed (SQLSTATE 55P03) instead of holding up every workstation queued behind it. A
// window runs a layout change through run_tool, telling layout_held_message() when it failed so.
bool begin_layout_change(db::Connection& conn);

// What a layout change says when another workstation kept the salary tables past the wait.
QString layout_held_message();

// The derived views read head columns, and a column a view reads cannot be dropped: the views are
// dropped before and made again after a change, in the same transaction.
void drop_salary_views(db::Connection& conn);
void create_salary_views(db::Connection& conn, int company);

// Runs an ALTER TABLE on one of the salary tables.
void alter_salary_table(db::Connection& conn, const QString& table, const QString& action);
