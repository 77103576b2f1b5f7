#include "support/lock_held_elsewhere.h"

#include "support/poll_until.h"

namespace {

// The ticks a session is seen waiting before the lock is let go: enough to show the program
// turning its event loop while the work waits, not only once.
constexpr int kTicksWaited = 3;

} // namespace

LockHeldElsewhere::LockHeldElsewhere(const TestDatabase& database, const db::LockKey& key)
  : holder_(database.connect()),
    watcher_(database.connect()),
    held_(std::make_unique<db::Transaction>(holder_))
{
  db::lock_for_transaction(holder_, key);
  QObject::connect(&poll_, &QTimer::timeout, [this] {
    if (!held_ || waiting_locks(watcher_, QStringLiteral("advisory")) == 0)
      return;
    if (++ticks_while_waited_ < kTicksWaited)
      return;
    let_go_after_ticks_ = ticks_while_waited_;
    held_.reset();
  });
  poll_.start(10);
}

LockHeldElsewhere::~LockHeldElsewhere()
{
  poll_.stop();
  held_.reset();
}
