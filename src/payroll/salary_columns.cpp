#include "payroll/salary_columns.h"

#include "db/advisory_locks.h"
#include "db/catalog.h"
#include "schema/derived_objects.h"

#include <QHash>
#include <QRegularExpression>

#include <mutex>

QString column_name_problem(const QString& name, const QString& what, int max_length)
{
  static const QRegularExpression pattern(QStringLiteral("^[A-Z][A-Z0-9_]*$"));
  if (name.trimmed().isEmpty())
    return QStringLiteral("%1 can not be blank").arg(what);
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

namespace {

constexpr int kLayoutLockClass = db::lock_class(db::LockKind::SalaryLayout);

// The layout locks alive on each connection. A session holds its shared lock once however often
// it is asked for, so a lock taken under another on the same connection (a month's data read
// under its run's lock) is not asked of the server again: it never waits, and the last to go lets
// go of it.
std::mutex held_mutex;
QHash<const db::Connection*, int> held_on;

// Counts one more lock on the connection; true when it is the first, which the server is asked for.
bool first_on(const db::Connection& conn)
{
  const std::lock_guard<std::mutex> lock(held_mutex);
  return ++held_on[&conn] == 1;
}

// Counts one lock fewer on the connection; true when it was the last, which the server lets go.
bool last_on(const db::Connection& conn)
{
  const std::lock_guard<std::mutex> lock(held_mutex);
  if (--held_on[&conn] > 0)
    return false;
  held_on.remove(&conn);
  return true;
}

} // namespace

SalaryLayoutLock::SalaryLayoutLock(db::Connection& conn) : conn_(conn)
{
  if (!first_on(conn_))
    return;
  try {
    conn_.exec(QStringLiteral("SELECT pg_advisory_lock_shared($1, 0)"), {Value(kLayoutLockClass)});
  } catch (...) {
    last_on(conn_);
    throw;
  }
}

SalaryLayoutLock::SalaryLayoutLock(db::Connection& conn, WithoutWaiting) : conn_(conn)
{
  if (!first_on(conn_))
    return;
  try {
    held_ = conn_.exec(QStringLiteral("SELECT pg_try_advisory_lock_shared($1, 0)"), {Value(kLayoutLockClass)})
              .value(0, 0)
              .toBool();
  } catch (...) {
    last_on(conn_);
    throw;
  }
  if (!held_)
    last_on(conn_);
}

SalaryLayoutLock::~SalaryLayoutLock()
{
  if (!held_ || !last_on(conn_) || !conn_.is_open())
    return;
  try {
    conn_.exec(QStringLiteral("SELECT pg_advisory_unlock_shared($1, 0)"), {Value(kLayoutLockClass)});
  } catch (const db::Error&) {
    // The connection went while unlocking; the server let go of the lock with it.
  }
}

bool begin_layout_change(db::Connection& conn)
{
  const db::Result free = conn.exec(QStringLiteral("SELECT pg_try_advisory_xact_lock($1, 0)"), {Value(kLayoutLockClass)});
  if (!free.value(0, 0).toBool())
    return false;
  conn.exec(QStringLiteral("SET LOCAL lock_timeout = '10s'"));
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
    for (const QString& name : object.names(dc))
      schema::drop_named_object(conn, name);
    for (const QString& statement : object.create(dc))
      conn.exec(statement);
  });
}

void alter_salary_table(db::Connection& conn, const QString& table, const QString& action)
{
  conn.exec(QStringLiteral("ALTER TABLE ") + table + u' ' + action);
}
