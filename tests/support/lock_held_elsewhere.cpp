#include "support/lock_held_elsewhere.h"

#include "db/program_thread.h"
#include "support/poll_until.h"

#include <gtest/gtest.h>

namespace {

// The ticks a session is seen waiting before the lock is let go: enough to show the program
// turning its event loop while the work waits, not only once.
constexpr int kTicksWaited = 3;

} // namespace

namespace {

// What another workstation does, also while the program's thread delivers an event.
template <typename Fn>
auto elsewhere(Fn fn)
{
  const db::OutsideTheProgram outside;
  return fn();
}

} // namespace

LockHeldElsewhere::LockHeldElsewhere(const TestDatabase& database, Holds holds, const QString& waited_locktype)
  : holder_(elsewhere([&] { return database.connect(); })),
    watcher_(elsewhere([&] { return database.connect(); })),
    held_(elsewhere([this] { return std::make_unique<db::Transaction>(holder_); })),
    holds_(holds),
    waited_locktype_(waited_locktype)
{
  QObject::connect(&poll_, &QTimer::timeout, [this] { tick(); });
  poll_.start(10);
}

LockHeldElsewhere::LockHeldElsewhere(const TestDatabase& database, const db::LockKey& key, Holds holds)
  : LockHeldElsewhere(database, holds, QStringLiteral("advisory"))
{
  const db::OutsideTheProgram outside;
  EXPECT_TRUE(db::try_lock_for_transaction(holder_, key)) << "held already: " << key.text.toStdString();
}

// A row lock is waited for as the transaction that holds it: any lock not granted is the wait.
LockHeldElsewhere::LockHeldElsewhere(const TestDatabase& database, const QString& locking, const QList<Value>& params,
                                     Holds holds)
  : LockHeldElsewhere(database, holds, QString())
{
  const db::OutsideTheProgram outside;
  holder_.exec(locking, params);
}

LockHeldElsewhere::~LockHeldElsewhere()
{
  const db::OutsideTheProgram outside;
  poll_.stop();
  held_.reset();
}

void LockHeldElsewhere::tick()
{
  const db::OutsideTheProgram outside;
  if (!held_ || waited_for_ || waiting_locks(watcher_, waited_locktype_) == 0)
    return;
  if (++ticks_while_waited_ < kTicksWaited)
    return;
  if (while_waited)
    while_waited();
  waited_for_ = true;
  if (holds_ == Holds::UntilWaitedFor)
    held_.reset();
}
