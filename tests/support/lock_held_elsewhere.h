#pragma once

#include "db/advisory_locks.h"
#include "db/db_connection.h"
#include "support/test_database.h"

#include <QTimer>

#include <memory>

// Another workstation holding a lock, taken on a connection of its own when made. It lets go once
// a session of the database waits for one of its advisory locks, from a timer of the program's
// event loop: the ticks the timer counts while a session waits show that the program kept
// answering meanwhile. It lets go at the latest when it goes.
class LockHeldElsewhere {
public:
  LockHeldElsewhere(const TestDatabase& database, const db::LockKey& key);
  ~LockHeldElsewhere();
  LockHeldElsewhere(const LockHeldElsewhere&) = delete;
  LockHeldElsewhere& operator=(const LockHeldElsewhere&) = delete;

  // True once a session waited for the lock while the program's event loop turned, and was let in.
  bool waited_for() const { return let_go_after_ticks_ > 0; }

private:
  db::Connection holder_;
  db::Connection watcher_;
  std::unique_ptr<db::Transaction> held_;
  QTimer poll_;
  int ticks_while_waited_ = 0;
  int let_go_after_ticks_ = 0;
};
