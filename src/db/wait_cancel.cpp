#include "db/wait_cancel.h"

#include "db/db_connection.h"

#include <libpq-fe.h>

#include <array>

namespace db {

WaitCancel::~WaitCancel()
{
  closed();
}

void WaitCancel::opened(pg_conn* conn)
{
  PGcancel* cancel = PQgetCancel(conn);
  const int pid = PQbackendPID(conn);
  const std::lock_guard<std::mutex> lock(mutex_);
  if (cancel_)
    PQfreeCancel(cancel_);
  cancel_ = cancel;
  pid_ = pid;
  ended_ = false;
}

void WaitCancel::closed()
{
  const std::lock_guard<std::mutex> lock(mutex_);
  if (cancel_)
    PQfreeCancel(cancel_);
  cancel_ = nullptr;
  pid_ = 0;
}

bool WaitCancel::end_lock_wait(Connection& watcher)
{
  int pid = 0;
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    pid = pid_;
  }
  if (pid == 0)
    return false;
  // A lock granted between this look and the cancel lets a statement of the work be ended that
  // did not wait: it fails the same way, its transaction undone, and the run ends as cancelled.
  if (watcher
        .exec(QStringLiteral("SELECT 1 FROM pg_stat_activity WHERE pid = $1 AND wait_event_type = 'Lock'"), {Value(pid)})
        .rows()
      == 0)
    return false;
  const std::lock_guard<std::mutex> lock(mutex_);
  if (!cancel_ || pid_ != pid)
    return false;
  ended_ = true;
  std::array<char, 256> error{};
  if (PQcancel(cancel_, error.data(), static_cast<int>(error.size())) == 1)
    return true;
  ended_ = false;
  return false;
}

} // namespace db
