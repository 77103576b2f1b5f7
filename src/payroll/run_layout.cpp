/*
 * Proves that the layout a run read still stands: a joining connection takes the lock first, then
 * looks for a listed session still holding it.
 */
#include "payroll/run_layout.h"

RunLayout::RunLayout(db::Connection& first) : holders_{db::server_session(first)} {}

bool RunLayout::take(db::Connection& conn, std::optional<SalaryLayoutLock>& lock)
{
  lock.emplace(conn, SalaryLayoutLock::WithoutWaiting{});
  QList<db::ServerSession> others;
  {
    const std::lock_guard<std::mutex> guard(mutex_);
    // Copied so that the server query below runs without the mutex held.
    others = holders_;
  }
  if (!lock->held() || !db::held_by_any(conn, db::salary_layout_lock(), others)) {
    lock.reset();
    return false;
  }
  const db::ServerSession own = db::server_session(conn);
  const std::lock_guard<std::mutex> guard(mutex_);
  holders_ << own;
  return true;
}

void RunLayout::read_again_by(db::Connection& conn)
{
  const db::ServerSession own = db::server_session(conn);
  const std::lock_guard<std::mutex> guard(mutex_);
  holders_ = {own};
}
