#include "support/poll_until.h"

#include <thread>

bool poll_until(const std::function<bool()>& reached, std::chrono::milliseconds limit)
{
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!reached()) {
    if (std::chrono::steady_clock::now() >= deadline)
      return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

int waiting_advisory_locks(db::Connection& watcher)
{
  return watcher
    .exec(QStringLiteral("SELECT count(*) FROM pg_locks WHERE locktype = 'advisory' AND NOT granted "
                         "AND database = (SELECT oid FROM pg_database WHERE datname = current_database())"))
    .value(0, 0)
    .toInt();
}
