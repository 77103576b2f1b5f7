#pragma once

#include "db/advisory_locks.h"
#include "payroll/salary_columns.h"

#include <QList>

#include <mutex>
#include <optional>

// The salary layout a month run read, held for the run by every connection that works in it, each
// with a session lock of its own (SalaryLayoutLock): no head or leave type changes while any of them
// holds it. A connection whose session was lost takes the lock again on its new session; the layout
// is then still the one the run read only if another session of the run held it meanwhile. Shared by
// the run's threads.
class RunLayout {
public:
  // Held for the run by `first`, the workstation's connection, which read the layout under its lock.
  explicit RunLayout(db::Connection& first);

  // Takes the lock for the run on `conn` into `lock`: a worker's connection as it begins, or one
  // whose session was lost, made again. True when another session of the run held it throughout;
  // false, with nothing held, when none did (the layout may have changed meanwhile) or a change of
  // the layout holds it now.
  bool take(db::Connection& conn, std::optional<SalaryLayoutLock>& lock);

  // Held by `conn` alone from now on: the run, on that one connection, has read the layout again
  // under its lock.
  void read_again_by(db::Connection& conn);

private:
  std::mutex mutex_;
  QList<db::ServerSession> holders_; // every session that held it for the run, ended ones included
};
