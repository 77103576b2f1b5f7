#include "schema/lock_wait.h"

#include "db/lock_waits.h"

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

UpgradeLock::UpgradeLock(db::Connection& conn, const QString& wait)
{
  // Where nothing may wait (the sign-in's check on the program's thread), another workstation's
  // upgrade is not waited for: it is told, and the next sign-in finds the database upgraded.
  if (db::lock_waits_refused_here()) {
    lock_.emplace(conn, db::schema_upgrade_lock(), db::SessionLock::Sharing::Alone, db::SessionLock::WithoutWaiting{});
    if (!lock_->held()) {
      lock_.reset();
      message_ = QStringLiteral("sign in again when it has finished");
      sqlstate_ = QStringLiteral("55P03");
    }
    return;
  }
  try {
    lock_.emplace(conn, db::schema_upgrade_lock(), db::SessionLock::Sharing::Alone, wait);
  } catch (const db::Error& e) {
    message_ = e.message();
    sqlstate_ = e.sqlstate();
  }
}

} // namespace schema
