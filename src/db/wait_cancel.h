#pragma once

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
class WaitCancel {
public:
  WaitCancel() = default;
  ~WaitCancel();
  WaitCancel(const WaitCancel&) = delete;
  WaitCancel& operator=(const WaitCancel&) = delete;

  // Ends the connection's wait when it is waiting for a lock now; true then. `watcher`, another
  // connection to the same server on the calling thread, is where the wait is seen.
  bool end_lock_wait(Connection& watcher);

private:
  friend class Connection;
  // On the connection's own thread, as it opens and closes.
  void opened(pg_conn* conn);
  void closed();
  // True, once, when a statement of the connection was ended here (asked by the connection as a
  // statement fails as cancelled).
  bool take_ended() { return ended_.exchange(false); }

  std::mutex mutex_;
  pg_cancel* cancel_ = nullptr;
  int pid_ = 0;
  std::atomic<bool> ended_ = false;
};

} // namespace db
