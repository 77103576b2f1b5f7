#include "db/advisory_locks.h"

#include "support/test_database.h"

#include <gtest/gtest.h>

#include <utility>

namespace {

const db::LockKind kKinds[] = {
  db::LockKind::SchemaUpgrade, db::LockKind::EmployeeMonth, db::LockKind::EmployeeCode,
  db::LockKind::LookupList,    db::LockKind::SalaryLayout,  db::LockKind::ArrearTransfer,
  db::LockKind::LoanRequest,   db::LockKind::LoanCashNumber, db::LockKind::LedgerVouchers,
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
  bool taken_by_other(db::LockKind kind, const QString& key)
  {
    db::Transaction tx(other);
    other.exec(QStringLiteral("SET LOCAL lock_timeout = '50ms'"));
    try {
      db::lock_for_transaction(other, kind, key);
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
    db::lock_for_transaction(holder, held, a);
    // Within a kind, texts that hash alike take turns...
    EXPECT_FALSE(taken_by_other(held, b));
    // ...but no other kind waits for them.
    for (const db::LockKind kind : kKinds) {
      if (kind == held)
        continue;
      EXPECT_TRUE(taken_by_other(kind, b)) << db::lock_class(kind);
    }
  }
}

TEST_F(AdvisoryLocks, ALockEndsWithItsTransaction)
{
  {
    db::Transaction tx(holder);
    db::lock_for_transaction(holder, db::LockKind::EmployeeCode, QStringLiteral("1/QEL"));
    EXPECT_FALSE(taken_by_other(db::LockKind::EmployeeCode, QStringLiteral("1/QEL")));
  }
  EXPECT_TRUE(taken_by_other(db::LockKind::EmployeeCode, QStringLiteral("1/QEL")));
}

} // namespace
