/*
 * Bounds how long schema work waits for locks, and lets UpgradeLock keep a failed attempt as a
 * message and SQLSTATE instead of throwing.
 */
#include "schema/lock_wait.h"

namespace schema {

void run_bounded(db::Connection& conn, const std::function<void()>& work)
{
  db::Transaction tx(conn);
  // SET LOCAL works only inside a transaction and lapses with it, so the session's own settings
  // return.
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

UpgradeLock::UpgradeLock(db::Connection& conn, const QString& wait)
{
  try {
    lock_.emplace(conn, db::schema_upgrade_lock(), db::SessionLock::Sharing::Alone, wait);
  } catch (const db::Error& e) {
    message_ = e.message();
    sqlstate_ = e.sqlstate();
  }
}

} // namespace schema
