#include "db/advisory_locks.h"

#include "db/program_thread.h"

#include "support/poll_until.h"
#include "support/test_database.h"
#include "support/test_paths.h"

#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <thread>
#include <utility>

namespace {

class AdvisoryLocks : public ::testing::Test {
protected:
  // Two texts that hash alike, so that their locks share a second key.
  std::pair<QString, QString> texts_hashing_alike()
  {
    const db::Result r = holder.exec(QStringLiteral(
      "SELECT a.t, b.t FROM (SELECT 'a' || i AS t FROM generate_series(1, 300000) i) a "
      "JOIN (SELECT 'b' || i AS t FROM generate_series(1, 300000) i) b ON hashtext(a.t) = hashtext(b.t) "
      "ORDER BY 1, 2 LIMIT 1"));
    return {r.text(0, 0), r.text(0, 1)};
  }
  // True when the other session gets the lock at once.
  bool taken_by_other(const db::LockKey& key) { return taken_by_other(db::LockSet().add(key)); }
  // True when the other session gets the set's locks at once.
  bool taken_by_other(const db::LockSet& locks)
  {
    db::Transaction tx(other);
    other.exec(QStringLiteral("SET LOCAL lock_timeout = '50ms'"));
    try {
      locks.take(other);
      return true;
    } catch (const db::Error& e) {
      EXPECT_EQ(e.sqlstate(), QStringLiteral("55P03"));
      return false;
    }
  }

  // The advisory locks the holder's session holds.
  int held_by_holder()
  {
    return static_cast<int>(
      holder
        .exec(QStringLiteral("SELECT count(*) FROM pg_locks WHERE locktype = 'advisory' AND pid = pg_backend_pid()"))
        .value(0, 0)
        .toInt());
  }

  TestDatabase db{TestDatabase::Content::Empty};
  db::Connection holder = db.connect();
  db::Connection other = db.connect();
};

TEST_F(AdvisoryLocks, LocksOfDifferentKindsNeverWaitForEachOther)
{
  const auto [a, b] = texts_hashing_alike();
  ASSERT_FALSE(a.isEmpty());
  for (const db::LockKind held : db::kLockKinds) {
    SCOPED_TRACE(db::lock_class(held));
    db::Transaction tx(holder);
    db::lock_for_transaction(holder, {held, a});
    // Within a kind, texts that hash alike take turns...
    EXPECT_FALSE(taken_by_other({held, b}));
    // ...but no other kind waits for them.
    for (const db::LockKind kind : db::kLockKinds) {
      if (kind == held)
        continue;
      EXPECT_TRUE(taken_by_other({kind, b})) << db::lock_class(kind);
    }
  }
}

TEST_F(AdvisoryLocks, ALockEndsWithItsTransaction)
{
  {
    db::Transaction tx(holder);
    db::lock_for_transaction(holder, db::employee_code_lock(1, QStringLiteral("QEL")));
    EXPECT_FALSE(taken_by_other(db::employee_code_lock(1, QStringLiteral("QEL"))));
  }
  EXPECT_TRUE(taken_by_other(db::employee_code_lock(1, QStringLiteral("QEL"))));
}

// A session lock has the keys a lock set gives its key, and lasts until it is let go, whatever
// transactions end meanwhile: shared, it lets other shared holders in and keeps an exclusive one out.
TEST_F(AdvisoryLocks, ASessionLockLastsUntilItIsLetGo)
{
  const db::LockKey layout = db::salary_layout_lock();
  {
    const db::SessionLock shared(holder, layout, db::SessionLock::Sharing::Shared);
    EXPECT_TRUE(shared.held());
    EXPECT_FALSE(shared.waited());
    EXPECT_FALSE(taken_by_other(layout));
    EXPECT_TRUE(taken_by_other(db::LockSet().add_shared(layout)));
    db::Transaction tx(other);
    EXPECT_FALSE(db::try_lock_for_transaction(other, layout));
  }
  db::Transaction tx(other);
  EXPECT_TRUE(db::try_lock_for_transaction(other, layout));
  // Held alone by another session's transaction: taken without waiting it is not held; taken by
  // waiting, it waits as long as it is told and then fails as a lock not granted in time.
  const db::SessionLock refused(holder, layout, db::SessionLock::Sharing::Shared, db::SessionLock::WithoutWaiting{});
  EXPECT_FALSE(refused.held());
  try {
    const db::SessionLock waited(holder, db::salary_layout_lock(), db::SessionLock::Sharing::Shared,
                                 QStringLiteral("50ms"));
    ADD_FAILURE() << "granted while held alone elsewhere";
  } catch (const db::Error& e) {
    EXPECT_EQ(e.sqlstate(), QStringLiteral("55P03"));
  }
}

// Whether a lock is held now by one of a list of sessions: the session that took it, while it keeps
// it, not once it let go or ended; another session of the same process number is not the one that
// ended; a lock of another key is not this one.
TEST_F(AdvisoryLocks, ALockIsKnownHeldByTheSessionsThatHoldItNow)
{
  const db::LockKey layout = db::salary_layout_lock();
  const db::ServerSession holding = db::server_session(holder);
  const db::ServerSession same_process_later{holding.pid, holding.started + 1};
  std::optional<db::SessionLock> shared(std::in_place, holder, layout, db::SessionLock::Sharing::Shared);
  const db::SessionLock another_key(holder, db::schema_upgrade_lock(), db::SessionLock::Sharing::Alone);
  const struct {
    const char* label;
    QList<db::ServerSession> sessions;
    bool held;
  } cases[] = {
    {"its holder", {same_process_later, holding}, true},
    {"none", {}, false},
    {"another session of the same process", {same_process_later}, false},
    {"a session holding none", {db::server_session(other)}, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(db::held_by_any(other, layout, c.sessions), c.held) << c.label;
  EXPECT_FALSE(db::held_by_any(other, db::employee_month_lock(1, QStringLiteral("E1"), QDate(2024, 4, 1)), {holding}));
  shared.reset();
  EXPECT_FALSE(db::held_by_any(other, layout, {holding})) << "let go";
}

// A session lock taken again on a connection that holds it is granted at once, by a statement that
// never waits (which the program's thread may send), and each taking is let go by its own release.
TEST_F(AdvisoryLocks, ASessionLockTakenAgainOnItsConnectionNeverWaits)
{
  const db::LockKey layout = db::salary_layout_lock();
  std::optional<db::SessionLock> outer(std::in_place, holder, layout, db::SessionLock::Sharing::Shared,
                                       db::SessionLock::WithoutWaiting{});
  ASSERT_TRUE(outer->held());
  const db::ProgramThreadRule before = db::install_program_thread_rule({[] { return true; }, nullptr});
  std::optional<db::SessionLock> inner;
  EXPECT_NO_THROW(inner.emplace(holder, layout, db::SessionLock::Sharing::Shared));
  db::install_program_thread_rule(before);
  ASSERT_TRUE(inner && inner->held());
  EXPECT_FALSE(inner->waited());
  outer.reset();
  EXPECT_FALSE(taken_by_other(layout));
  inner.reset();
  EXPECT_TRUE(taken_by_other(layout));
}

// The key of two that a lock set takes first: the smaller hash within one kind.
QString first_in_order(db::Connection& conn, const QString& a, const QString& b)
{
  return conn.exec(QStringLiteral("SELECT CASE WHEN hashtext($1) <= hashtext($2) THEN $1 ELSE $2 END"), {Value(a), Value(b)})
    .text(0, 0);
}

TEST_F(AdvisoryLocks, ASetIsTakenInOneOrderWhateverTheOrderItWasAskedIn)
{
  const QString a = QStringLiteral("1/ACC-A"), b = QStringLiteral("1/ACC-B");
  const QString first = first_in_order(holder, a, b), second = first == a ? b : a;
  db::Connection third = db.connect();
  db::Connection watcher = db.connect();
  // A third workstation holds the lock taken first; the set asked for in the other order waits for
  // it holding nothing, so the lock it would take second stays free meanwhile.
  std::optional<db::Transaction> held(std::in_place, third);
  db::lock_for_transaction(third, {db::LockKind::AccountCodes, first});
  std::atomic<bool> done = false;
  std::thread t([&] {
    db::Transaction tx(holder);
    db::LockSet().add({db::LockKind::AccountCodes, second}).add({db::LockKind::AccountCodes, first}).take(holder);
    done = true;
    tx.commit();
  });
  ASSERT_TRUE(poll_until([&] { return waiting_locks(watcher, QStringLiteral("advisory")) > 0; }));
  EXPECT_FALSE(done);
  EXPECT_TRUE(taken_by_other({db::LockKind::AccountCodes, second}));
  held.reset();
  t.join();
  EXPECT_TRUE(done);
}

TEST_F(AdvisoryLocks, SharedLocksLetEachOtherInAndKeepAnExclusiveOut)
{
  const db::LockKey key = db::account_lock(1, QStringLiteral("ACC-A"));
  struct Case {
    const char* label;
    bool held_shared;
    bool asked_shared;
    bool granted;
  } const cases[] = {
    {"shared with shared", true, true, true},
    {"exclusive after shared", true, false, false},
    {"shared after exclusive", false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    db::Transaction tx(holder);
    db::LockSet held;
    c.held_shared ? held.add_shared(key) : held.add(key);
    held.take(holder);
    db::Transaction other_tx(other);
    other.exec(QStringLiteral("SET LOCAL lock_timeout = '50ms'"));
    db::LockSet asked;
    c.asked_shared ? asked.add_shared(key) : asked.add(key);
    bool granted = true;
    try {
      asked.take(other);
    } catch (const db::Error& e) {
      EXPECT_EQ(e.sqlstate(), QStringLiteral("55P03"));
      granted = false;
    }
    EXPECT_EQ(granted, c.granted);
  }
}

TEST_F(AdvisoryLocks, AKeyAskedBothWaysIsTakenAlone)
{
  const db::LockKey key = db::account_lock(1, QStringLiteral("ACC-A"));
  db::Transaction tx(holder);
  db::LockSet().add_shared(key).add(key).take(holder);
  db::Transaction other_tx(other);
  other.exec(QStringLiteral("SET LOCAL lock_timeout = '50ms'"));
  EXPECT_THROW(db::LockSet().add_shared(key).take(other), db::Error);
}

// Every kind has its row in the table of who takes which lock, under its name.
TEST(AdvisoryLockTable, NamesEveryKind)
{
  QFile header(source_path(QStringLiteral("src/db/advisory_locks.h")));
  ASSERT_TRUE(header.open(QIODevice::ReadOnly));
  const QString table = QString::fromUtf8(header.readAll());
  for (const db::LockKind kind : db::kLockKinds) {
    const QString name = QLatin1String(db::lock_kind_name(kind));
    ASSERT_FALSE(name.isEmpty()) << db::lock_class(kind);
    EXPECT_TRUE(table.contains(
      QRegularExpression(QStringLiteral("^// \\| %1 +\\| \\S").arg(name), QRegularExpression::MultilineOption)))
      << name.toStdString() << " has no row in the table of src/db/advisory_locks.h";
  }
}

// Codes of company 1 ("<prefix>1", ...), each shared or alone.
db::LockSet codes(const char* prefix, qsizetype count, bool alone = false, db::LockKind kind = db::LockKind::Account,
                  int company = 1)
{
  db::LockSet locks;
  for (qsizetype i = 1; i <= count; ++i) {
    const db::CodeLock code{kind, company, QLatin1String(prefix) + QString::number(i)};
    alone ? locks.add(code) : locks.add_shared(code);
  }
  return locks;
}

// The codes a tool touches are locked one by one up to the bound, each with its company's
// at-once lock shared; above it, their companies at once, alone, in place of the codes' locks. A
// tool holding a company at once keeps out whoever touches another code of that company (of the
// same family: accounts and their bill-wise rows, or items), and waits for them.
TEST_F(AdvisoryLocks, AToolTouchingMoreCodesThanTheBoundTakesTheirCompaniesAtOnce)
{
  const qsizetype bound = db::kCodesLockedOneByOne;
  struct Case {
    const char* label;
    db::LockSet held;
    int locks_held;
    db::LockSet asked;
    bool granted;
  } const cases[] = {
    {"one by one at the bound", codes("H", bound), static_cast<int>(bound) + 1, codes("Q", 1), true},
    {"at once above it, another account shared", codes("H", bound + 1), 1, codes("Q", 1), false},
    {"at once, another account alone", codes("H", bound + 1), 1, codes("Q", 1, true), false},
    {"at once, another account's bill-wise rows", codes("H", bound + 1), 1, codes("Q", 1, true, db::LockKind::BillRows),
     false},
    {"at once, an item", codes("H", bound + 1), 1, codes("Q", 1, false, db::LockKind::Item), true},
    {"at once, an account of another company", codes("H", bound + 1), 1, codes("Q", 1, true, db::LockKind::Account, 2),
     true},
    {"an account alone, then the company at once", codes("H", 1, true), 2, codes("Q", bound + 1), false},
    {"an account shared, then the company at once", codes("H", 1), 2, codes("Q", bound + 1), false},
    {"items at once", codes("H", bound + 1, false, db::LockKind::Item), 1, codes("Q", 1, false, db::LockKind::Item),
     false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    db::Transaction tx(holder);
    c.held.take(holder);
    EXPECT_EQ(held_by_holder(), c.locks_held);
    EXPECT_EQ(taken_by_other(c.asked), c.granted);
  }
}

// A tool that finds its codes by reading, and reads again under their locks, asks for them in
// rounds. A round past the bound lets go of the codes the rounds before it held one by one before
// it asks for the company at once, so that it never waits for the company holding some of its
// codes (a merge holds the company shared while it waits for its codes alone); the locks of the
// last round last until the caller's transaction ends.
TEST_F(AdvisoryLocks, RoundsGrowingPastTheBoundTakeTheCompanyHoldingNoneOfItsCodes)
{
  const qsizetype bound = db::kCodesLockedOneByOne;
  db::Transaction tx(holder);
  {
    db::LockRounds rounds(holder);
    const db::Statement first = rounds.next(codes("H", 2));
    holder.exec(first.text, first.values);
    EXPECT_EQ(held_by_holder(), 3);
    const db::Statement second = rounds.next(codes("H", bound + 1));
    holder.exec(second.text, second.values);
    EXPECT_EQ(held_by_holder(), 1) << "the codes' locks of the first round are let go";
    rounds.keep();
  }
  EXPECT_EQ(held_by_holder(), 1);
  EXPECT_FALSE(taken_by_other(codes("Q", 1)));
}

} // namespace
