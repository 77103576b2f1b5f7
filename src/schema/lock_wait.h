#pragma once

#include "db/advisory_locks.h"
#include "db/db_connection.h"

#include <QString>

#include <functional>
#include <optional>

namespace schema {

// Schema work runs while other workstations work in the same database. A change that needs a lock
// another workstation holds (an open transaction on the table) waits only this long, then fails
// with SQLSTATE 55P03 and is left for the next run: a sign-in must never hang on someone else's
// transaction.
inline const QString kLockWait = QStringLiteral("2s");

// Runs `work` in a transaction of its own whose lock waits are bounded by kLockWait; server notices
// below warnings are not sent. Throws db::Error.
void run_bounded(db::Connection& conn, const std::function<void()>& work);
// The same for a statement (or several).
void exec_bounded(db::Connection& conn, const QString& sql);

// True for the failure of a lock that was not granted in time.
bool lock_not_granted(const QString& sqlstate);

// One schema upgrade at a time per database: two workstations signing in at once would otherwise
// run the same steps against each other. Held from construction to destruction; the second
// upgrade waits for the first at most `wait`, by default the session's lock wait, and is then not
// held. A connection that is lost releases it by itself.
class UpgradeLock {
public:
  explicit UpgradeLock(db::Connection& conn, const QString& wait = {});

  bool held() const { return lock_.has_value(); }
  // True when another upgrade held the database first and this one waited for it.
  bool waited() const { return lock_ && lock_->waited(); }
  // Why it is not held (the server's message and SQLSTATE).
  const QString& message() const { return message_; }
  const QString& sqlstate() const { return sqlstate_; }

private:
  std::optional<db::SessionLock> lock_;
  QString message_;
  QString sqlstate_;
};

} // namespace schema
