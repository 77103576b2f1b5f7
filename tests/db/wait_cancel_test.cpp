// A connection whose run the user stopped at once sends nothing more that may keep anything, by
// whatever road a statement takes: what its work had not committed is not kept.
#include "db/wait_cancel.h"

#include "db/advisory_locks.h"
#include "db/db_connection.h"
#include "support/result_rows.h"
#include "support/test_database.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

class RefusedFromNow : public ::testing::Test {
protected:
  void SetUp() override
  {
    conn = db.connect();
    conn.exec(QStringLiteral("CREATE TABLE t (code text PRIMARY KEY)"));
  }
  // The rows as another session sees them: committed work only.
  QStringList rows()
  {
    db::Connection other = db.connect();
    return column_of(other, QStringLiteral("SELECT code FROM t ORDER BY code"));
  }
  static db::Statement insert(const char* code) { return {QStringLiteral("INSERT INTO t VALUES ($1)"), {Value(code)}}; }

  TestDatabase db{TestDatabase::Content::Empty};
  db::Connection conn;
};

TEST_F(RefusedFromNow, EveryRoadOfAStatementIsRefusedAndNothingNotCommittedIsKept)
{
  // Each sends what it sent before the Cancel, the Cancel comes (`cancel`), and it goes on.
  struct Case {
    const char* road;
    std::function<void(db::Connection&, const std::function<void()>& cancel)> sends;
  };
  const Case cases[] = {
    {"a statement on its own",
     [](db::Connection& c, const auto& cancel) {
       cancel();
       c.exec(insert("A").text, insert("A").values);
     }},
    {"a transaction's commit",
     [](db::Connection& c, const auto& cancel) {
       db::Transaction tx(c);
       c.exec(QStringLiteral("INSERT INTO t VALUES ('B')"));
       cancel();
       tx.commit();
     }},
    {"a batch",
     [](db::Connection& c, const auto& cancel) {
       cancel();
       c.exec_batch({insert("C"), insert("D")});
     }},
    {"a unit of a queue",
     [](db::Connection& c, const auto& cancel) {
       db::TransactionQueue queue(c);
       cancel();
       queue.take(queue.send({insert("E")}));
     }},
    {"a stream",
     [](db::Connection& c, const auto& cancel) {
       db::Transaction tx(c);
       c.exec(QStringLiteral("INSERT INTO t VALUES ('F')"));
       cancel();
       db::StatementStream stream(c, &tx);
       stream.send(insert("G"));
       stream.finish();
     }},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.road);
    db::Connection run = db.connect();
    const std::shared_ptr<db::WaitCancel> cancel = run.wait_cancel();
    try {
      k.sends(run, [&] {
        EXPECT_FALSE(cancel->stopped());
        cancel->refuse_from_now();
      });
      ADD_FAILURE() << "sent";
    } catch (const db::Error& e) {
      EXPECT_EQ(e.sqlstate(), QStringLiteral("55P03")) << e.message().toStdString();
    }
    EXPECT_TRUE(cancel->stopped());
    EXPECT_FALSE(run.in_transaction()) << "its transaction was not rolled back";
  }
  EXPECT_EQ(rows(), QStringList());
}

// A rollback, a savepoint made or let go and a session's lock let go keep nothing, and go.
TEST_F(RefusedFromNow, WhatKeepsNothingGoes)
{
  {
    const db::SessionLock held(conn, db::salary_layout_lock(), db::SessionLock::Sharing::Alone);
    db::Transaction tx(conn);
    conn.exec(QStringLiteral("INSERT INTO t VALUES ('A')"));
    conn.wait_cancel()->refuse_from_now();
    conn.exec(QStringLiteral("SAVEPOINT s"));
    conn.exec(QStringLiteral("RELEASE SAVEPOINT s"));
    conn.exec(QStringLiteral("ROLLBACK"));
  }
  EXPECT_FALSE(conn.wait_cancel()->stopped());
  EXPECT_EQ(rows(), QStringList());
  db::Connection other = db.connect();
  const db::SessionLock taken(other, db::salary_layout_lock(), db::SessionLock::Sharing::Alone,
                              db::SessionLock::WithoutWaiting{});
  EXPECT_TRUE(taken.held()) << "the lock was not let go";
}

} // namespace
