#include "schema/lock_wait.h"

#include "db/advisory_locks.h"
#include "schema/schema_log.h"

namespace schema {

void run_bounded(db::Connection& conn, const std::function<void()>& work)
{
  db::Transaction tx(conn);
  conn.exec(QStringLiteral("SET LOCAL lock_timeout = '%1'; SET LOCAL client_min_messages = warning").arg(kLockWait));
  work();
  tx.commit();
}

void exec_bounded(db::Connection& conn, const QString& sql)
{
  run_bounded(conn, [&] { conn.exec(sql); });
}

bool lock_not_granted(const QString& sqlstate)
{
  return sqlstate == QLatin1String("55P03");
}

UpgradeLock::UpgradeLock(db::Connection& conn, const QString& wait) : conn_(conn)
{
  const Value kind(db::lock_class(db::LockKind::SchemaUpgrade));
  try {
    held_ = conn_.exec(QStringLiteral("SELECT pg_try_advisory_lock($1, 0)"), {kind}).value(0, 0).toBool();
    if (held_)
      return;
    waited_ = true;
    // A session lock outlives the transaction that bounds its wait.
    db::Transaction tx(conn_);
    conn_.exec(QStringLiteral("SET LOCAL lock_timeout = %1").arg(db::quote_literal(wait)));
    conn_.exec(QStringLiteral("SELECT pg_advisory_lock($1, 0)"), {kind});
    tx.commit();
    held_ = true;
  } catch (const db::Error& e) {
    message_ = e.message();
    sqlstate_ = e.sqlstate();
  }
}

UpgradeLock::~UpgradeLock()
{
  if (!held_)
    return;
  try {
    conn_.exec(QStringLiteral("SELECT pg_advisory_unlock($1, 0)"), {Value(db::lock_class(db::LockKind::SchemaUpgrade))});
  } catch (const db::Error& e) {
    // Lost with the connection, which released the lock.
    qCWarning(lcSchema).noquote() << "schema upgrade lock not released:" << e.message();
  }
}

} // namespace schema
