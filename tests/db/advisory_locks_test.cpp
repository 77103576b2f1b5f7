#include "db/advisory_locks.h"

#include "support/poll_until.h"
#include "support/test_database.h"

#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <thread>
#include <utility>

namespace {

const db::LockKind kKinds[] = {
  db::LockKind::SchemaUpgrade,  db::LockKind::EmployeeMonth,  db::LockKind::EmployeeCode,
  db::LockKind::LookupList,     db::LockKind::SalaryLayout,   db::LockKind::ArrearTransfer,
  db::LockKind::LoanRequest,    db::LockKind::LoanCashNumber, db::LockKind::LedgerVouchers,
  db::LockKind::VoucherNumbers, db::LockKind::MonthJournal,   db::LockKind::AccountCodes,
  db::LockKind::Account,        db::LockKind::BillRows,       db::LockKind::BottleDocument,
  db::LockKind::StockIssue,     db::LockKind::Item,           db::LockKind::LoanBalance,
};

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
  bool taken_by_other(const db::LockKey& key)
  {
    db::Transaction tx(other);
    other.exec(QStringLiteral("SET LOCAL lock_timeout = '50ms'"));
    try {
      db::lock_for_transaction(other, key);
      return true;
    } catch (const db::Error& e) {
      EXPECT_EQ(e.sqlstate(), QStringLiteral("55P03"));
      return false;
    }
  }

  TestDatabase db{TestDatabase::Content::Empty};
  db::Connection holder = db.connect();
  db::Connection other = db.connect();
};

TEST_F(AdvisoryLocks, LocksOfDifferentKindsNeverWaitForEachOther)
{
  const auto [a, b] = texts_hashing_alike();
  ASSERT_FALSE(a.isEmpty());
  for (const db::LockKind held : kKinds) {
    SCOPED_TRACE(db::lock_class(held));
    db::Transaction tx(holder);
    db::lock_for_transaction(holder, {held, a});
    // Within a kind, texts that hash alike take turns...
    EXPECT_FALSE(taken_by_other({held, b}));
    // ...but no other kind waits for them.
    for (const db::LockKind kind : kKinds) {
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

} // namespace
