/*
 * Watches other sessions through a connection of the test's own: counts the locks they wait for,
 * or ends one of them and polls until the server no longer lists it.
 */
#include "support/poll_until.h"

#include <gtest/gtest.h>

#include <thread>

bool poll_until(const std::function<bool()>& reached, std::chrono::milliseconds limit)
{
  const auto deadline = std::chrono::steady_clock::now() + limit;
  // The state is asked before the clock, so even a limit of zero asks once. A slow call of reached
  // is not cut short.
  while (!reached()) {
    if (std::chrono::steady_clock::now() >= deadline)
      return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

int waiting_locks(db::Connection& watcher, const QString& locktype)
{
  // Sessions are read from the server's activity statistics, which a transaction otherwise sees
  // as they were when it first read them: a watcher inside one would never see a session begin to
  // wait.
  watcher.exec(QStringLiteral("SELECT pg_stat_clear_snapshot()"));
  // A null or empty locktype both come out of COALESCE as '' and so count every kind of lock.
  return watcher
    .exec(QStringLiteral("SELECT count(*) FROM pg_locks l JOIN pg_stat_activity a ON a.pid = l.pid "
                         "WHERE NOT l.granted AND a.datname = current_database() "
                         "AND (COALESCE($1::text, '') = '' OR l.locktype = $1)"),
          {Value(locktype)})
    .value(0, 0)
    .toInt();
}

void end_newest_session(db::Connection& watcher, const Value& besides)
{
  // A NULL in besides would match no session, as NOT IN with a NULL is never true.
  const Value session = watcher
                          .exec(QStringLiteral("SELECT pid FROM pg_stat_activity WHERE datname = current_database() "
                                               "AND pid NOT IN (pg_backend_pid(), $1) ORDER BY backend_start DESC "
                                               "LIMIT 1"),
                                {besides})
                          .value(0, 0);
  // This only signals the session, which may still be listed when the call returns; hence the
  // poll.
  watcher.exec(QStringLiteral("SELECT pg_terminate_backend($1)"), {session});
  const bool gone = poll_until([&] {
    return watcher.exec(QStringLiteral("SELECT NOT EXISTS (SELECT 1 FROM pg_stat_activity WHERE pid = $1)"), {session})
      .value(0, 0)
      .toBool();
  });
  if (!gone)
    ADD_FAILURE() << "the session " << session.toString().toStdString() << " did not end";
}
