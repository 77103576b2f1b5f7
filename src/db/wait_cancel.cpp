#include "db/wait_cancel.h"

#include "db/advisory_locks.h"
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

void WaitCancel::refuse_from_now()
{
  const std::lock_guard<std::mutex> lock(mutex_);
  refusing_ = true;
}

bool WaitCancel::take_ended()
{
  if (!ended_.exchange(false))
    return false;
  stopped_ = true;
  return true;
}

void WaitCancel::admit(const QString& sql)
{
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    if (!refusing_)
      return;
  }
  // What keeps nothing goes: a rollback, a savepoint made or let go (its transaction's commit is
  // refused), a session's lock let go.
  const QString text = sql.trimmed();
  if (text.startsWith(QLatin1String("ROLLBACK"), Qt::CaseInsensitive)
      || text.startsWith(QLatin1String("SAVEPOINT"), Qt::CaseInsensitive)
      || text.startsWith(QLatin1String("RELEASE SAVEPOINT"), Qt::CaseInsensitive) || lets_go_of_session_lock(text))
    return;
  stopped_ = true;
  throw Error(QStringLiteral("55P03"), QStringLiteral("the run was cancelled"), sql);
}

} // namespace db
