#pragma once

#include <QString>

#include <stdexcept>

namespace db {

// Where the program may not wait for another session's lock. A statement that may wait (an
// advisory lock taken by waiting, a row lock of SELECT ... FOR UPDATE or FOR SHARE without NOWAIT
// or SKIP LOCKED, LOCK TABLE) holds the thread that sends it for as long as another workstation
// keeps the lock, up to the session's lock wait: on the thread that runs the program's windows
// nothing would paint or take a key meanwhile. Such work runs through run_tool, on a thread of its
// own; locks taken without waiting (LockSet::statement_without_waiting, try_lock_for_transaction,
// SessionLock::WithoutWaiting) are fine anywhere the program may take a lock.
//
// Every connection asks, before it sends a statement that may wait, whether the calling thread is
// the program's delivering an event (db/program_thread.h). A statement refused so is a fault of the
// program, never the user's: the rule's fault is told of it (a test program fails the test under
// way) and LockWaitRefused is thrown, with nothing sent. (The rule's read-only mode refuses more,
// on the server; the advisory locks, which a read-only transaction may take, are refused here.)

// True when the statement may wait for a lock another session holds.
bool may_wait_for_lock(const QString& sql);

class LockWaitRefused : public std::logic_error {
public:
  explicit LockWaitRefused(const QString& statement);
};

// Throws LockWaitRefused when the statement may wait for a lock and the calling thread may not.
void refuse_if_lock_wait(const QString& sql);

} // namespace db
