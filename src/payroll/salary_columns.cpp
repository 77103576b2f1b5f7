/*
 * Guards changes to the columns of the salary tables. A definition's name is checked for its form
 * and against the existing columns; the change then begins with a lock that conflicts with the
 * shared one month runs hold, drops the views, alters the tables and makes the views again. The
 * caller keeps that order and the transaction around it, since the lock and the timeout set here
 * end with that transaction.
 */
#include "payroll/salary_columns.h"

#include "common/another_workstation.h"
#include "db/advisory_locks.h"
#include "db/catalog.h"
#include "schema/derived_objects.h"

#include <QRegularExpression>

QString column_name_problem(const QString& name, const QString& what, int max_length)
{
  static const QRegularExpression pattern(QStringLiteral("^[A-Z][A-Z0-9_]*$"));
  if (name.trimmed().isEmpty())
    return QStringLiteral("%1 can not be blank").arg(what);
  // PostgreSQL limits identifiers to 63 bytes, and one is kept for the "O" prefix: a name of 62
  // bytes passes, one of 63 is refused even when max_length allows it.
  if (name.size() > max_length || name.toUtf8().size() + 1 > 63)
    return QStringLiteral("%1 can not be longer than %2 characters").arg(what).arg(max_length);
  if (!pattern.match(name).hasMatch())
    return QStringLiteral("%1 may hold only letters, digits and \"_\", beginning with a letter").arg(what);
  if (db::is_reserved_word(name) || !db::is_safe_identifier(name))
    return QStringLiteral("Reserved words can not be used");
  return {};
}

QString existing_salary_column(db::Connection& conn, const QStringList& names)
{
  const QStringList salary = db::catalog::column_names(conn, kSalaryTable);
  const QStringList revision = db::catalog::column_names(conn, kRevisionTable);
  for (const QString& name : names) {
    const QString lower = name.toLower();
    if (salary.contains(lower) || revision.contains(lower))
      return lower;
  }
  return {};
}

SalaryLayoutLock::SalaryLayoutLock(db::Connection& conn)
  : lock_(conn, db::salary_layout_lock(), db::SessionLock::Sharing::Shared)
{
}

SalaryLayoutLock::SalaryLayoutLock(db::Connection& conn, WithoutWaiting)
  : lock_(conn, db::salary_layout_lock(), db::SessionLock::Sharing::Shared, WithoutWaiting{})
{
}

bool begin_layout_change(db::Connection& conn)
{
  if (!db::try_lock_for_transaction(conn, db::salary_layout_lock()))
    return false;
  // Readers queue behind a layout change that waits: its wait is kept short, never longer than the
  // session's own (none, 0, counting as none).
  conn.exec(QStringLiteral("SELECT set_config('lock_timeout', CASE WHEN current_setting('lock_timeout')::interval "
                           "BETWEEN '1ms' AND '10s' THEN current_setting('lock_timeout') ELSE '10s' END, true)"));
  return true;
}

namespace {

template <typename Action>
void for_each_view(db::Connection& conn, int company, Action action)
{
  schema::DerivedContext dc{conn, company};
  for (const schema::DerivedObject& object : schema::payroll_objects())
    if (object.kind == schema::DerivedObject::Kind::View)
      action(object, dc);
}

} // namespace

void drop_salary_views(db::Connection& conn)
{
  // The views are looked up by pattern in the catalogue, not by one company's names, so the
  // context and its company 0 go unused here.
  for_each_view(conn, 0, [&](const schema::DerivedObject& object, schema::DerivedContext&) {
    if (object.name_pattern.isEmpty())
      return;
    for (const QString& view : db::catalog::relations_like(conn, {QStringLiteral("v")}, object.name_pattern))
      schema::drop_named_object(conn, view);
  });
}

void create_salary_views(db::Connection& conn, int company)
{
  for_each_view(conn, company, [&](const schema::DerivedObject& object, schema::DerivedContext& dc) {
    // Dropped first, so that a view still bearing the name does not stand in the way of the new
    // one.
    for (const QString& name : object.names(dc))
      schema::drop_named_object(conn, name);
    for (const QString& statement : object.create(dc))
      conn.exec(statement);
  });
}

QString layout_held_message()
{
  return another_workstation_message(QStringLiteral("the salary tables (reading or writing salary rows)"));
}

void alter_salary_table(db::Connection& conn, const QString& table, const QString& action)
{
  // DDL takes no bound parameters: both texts enter the statement as they are, so a column name in
  // them must have passed column_name_problem.
  conn.exec(QStringLiteral("ALTER TABLE ") + table + u' ' + action);
}
