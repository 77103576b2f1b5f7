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
// SessionLock::WithoutWaiting) are fine anywhere.
//
// The lock layer knows no windows: the program (and every test program) installs, as it starts,
// the rule that says which threads are refused, and every connection asks it before it sends a
// statement that may wait. A statement refused so is a fault of the program, never the user's:
// `fault` is told of it (a test program fails the test under way) and LockWaitRefused is thrown,
// with nothing sent.
struct LockWaitRule {
  // True when the calling thread may not wait for a lock now.
  bool (*refused_here)() = nullptr;
  // Told of each statement refused, before it is thrown.
  void (*fault)(const QString& statement) = nullptr;
};

// Installs the rule, in place of the one before it, which it returns.
LockWaitRule refuse_lock_waits(LockWaitRule rule);

// True when the statement may wait for a lock another session holds.
bool may_wait_for_lock(const QString& sql);

class LockWaitRefused : public std::logic_error {
public:
  explicit LockWaitRefused(const QString& statement);
};

// Throws LockWaitRefused when the statement may wait for a lock and the calling thread may not.
void refuse_if_lock_wait(const QString& sql);

} // namespace db
