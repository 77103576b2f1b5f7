#pragma once

#include "db/advisory_locks.h"
#include "db/db_connection.h"
#include "support/test_database.h"

#include <QTimer>

#include <functional>
#include <memory>

// Another workstation holding a lock, taken on a connection of its own when made. Once a session
// of the database waits for it, a timer of the program's event loop counts the ticks it sees the
// session waiting: ticks counted show that the program kept answering meanwhile. It then lets go,
// or, made to hold past the wait, keeps it until it goes, so that the waiting session's lock wait
// runs out.
class LockHeldElsewhere {
public:
  enum class Holds { UntilWaitedFor, PastTheWait };
  // One of the program's advisory locks. Each is taken without waiting, as nobody holds it yet: it
  // may be made while a window's handler runs, where the program refuses a lock that may wait.
  LockHeldElsewhere(const TestDatabase& database, const db::LockKey& key, Holds holds = Holds::UntilWaitedFor);
  // A lock of another kind (a row's), taken by the statement (one that does not wait, NOWAIT), with
  // its parameters, in the holder's transaction.
  LockHeldElsewhere(const TestDatabase& database, const QString& locking, const QList<Value>& params,
                    Holds holds = Holds::UntilWaitedFor);
  ~LockHeldElsewhere();
  LockHeldElsewhere(const LockHeldElsewhere&) = delete;
  LockHeldElsewhere& operator=(const LockHeldElsewhere&) = delete;

  // True once a session waited for the lock while the program's event loop turned (and, unless it
  // holds past the wait, was let in).
  bool waited_for() const { return waited_for_; }
  // Run once on the program's thread while the session waits, before the lock is let go: what the
  // user sees meanwhile (a screenshot of the wait).
  std::function<void()> while_waited;

private:
  LockHeldElsewhere(const TestDatabase& database, Holds holds, const QString& waited_locktype);
  void tick();

  db::Connection holder_;
  db::Connection watcher_;
  std::unique_ptr<db::Transaction> held_;
  Holds holds_;
  QString waited_locktype_;
  QTimer poll_;
  int ticks_while_waited_ = 0;
  bool waited_for_ = false;
};
