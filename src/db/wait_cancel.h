#pragma once

#include <QString>

#include <atomic>
#include <mutex>

struct pg_cancel;
struct pg_conn;

namespace db {

class Connection;

// Ends, from another thread, a connection's wait for a lock that another session holds: a run the
// user cancels need wait neither for the other workstation nor for the session's lock wait to run
// out. The statement that waited fails as one whose lock wait ran out fails (SQLSTATE 55P03, lock
// not available), its transaction undone, so that whatever tells or passes over a lock held
// elsewhere tells or passes over this too. A statement that is not waiting for a lock is left to
// run. Made by its connection (Connection::wait_cancel()), which it follows through every reopen.
//
// A run that stops at once also keeps nothing it had not committed: its connections refuse, from
// the Cancel on, every statement but a rollback (refuse_from_now). What was sent before it is not
// called back: a commit sent stands, and the work that sent it was done.
class WaitCancel {
public:
  WaitCancel() = default;
  ~WaitCancel();
  WaitCancel(const WaitCancel&) = delete;
  WaitCancel& operator=(const WaitCancel&) = delete;

  // Ends the connection's wait when it is waiting for a lock now; true then. `watcher`, another
  // connection to the same server on the calling thread, is where the wait is seen.
  bool end_lock_wait(Connection& watcher);
  // From now on the connection sends nothing that may keep anything: each statement but a rollback
  // (or a savepoint made or let go, which keeps nothing its transaction does not commit, or a
  // session's lock let go) fails before it is sent, as a lock not available (SQLSTATE 55P03).
  // Called from any thread.
  void refuse_from_now();
  // True once the Cancel stopped the connection's work: a statement refused, or a wait ended.
  bool stopped() const { return stopped_; }

private:
  friend class Connection;
  // On the connection's own thread, as it opens and closes.
  void opened(pg_conn* conn);
  void closed();
  // True, once, when a statement of the connection was ended here (asked by the connection as a
  // statement fails as cancelled).
  bool take_ended();
  // On the connection's own thread, before a statement is sent: throws once it refuses it.
  void admit(const QString& sql);

  std::mutex mutex_;
  pg_cancel* cancel_ = nullptr;
  int pid_ = 0;
  bool refusing_ = false;
  std::atomic<bool> ended_ = false;
  std::atomic<bool> stopped_ = false;
};

} // namespace db
