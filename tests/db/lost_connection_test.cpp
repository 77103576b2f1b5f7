#include "db/db_connection.h"

#include "support/own_cluster.h"
#include "support/poll_until.h"
#include "support/test_database.h"

#include <gtest/gtest.h>

#include <functional>
#include <thread>

namespace {

// The server restarts between two statements of a workstation. The first statement after it,
// however it is sent, fails as a lost connection (SQLSTATE class 08), not as a fault of the
// program, and the connection no longer calls itself open, so that whoever reconnects on a lost
// connection does so at once; opened again, it works. libpq reads such a session as still open
// until it has read from its socket, which a statement that fails while sending has not.
TEST(LostConnection, TheFirstStatementAfterTheServerRestartsIsALostConnection)
{
  OwnCluster cluster;
  const struct {
    const char* label;
    bool in_transaction;
    std::function<void(db::Connection&)> next;
  } ways[] = {
    {"a statement", false, [](db::Connection& c) { c.exec(QStringLiteral("SELECT 1")); }},
    {"a statement with values", false, [](db::Connection& c) { c.exec(QStringLiteral("SELECT $1::int"), {Value(1)}); }},
    {"a statement in a transaction", true, [](db::Connection& c) { c.exec(QStringLiteral("SELECT 1")); }},
    {"a batch", false,
     [](db::Connection& c) {
       c.exec_batch({{QStringLiteral("SELECT $1::int"), {Value(1)}}});
     }},
    {"a batch in a transaction", true,
     [](db::Connection& c) {
       c.exec_batch({{QStringLiteral("SELECT $1::int"), {Value(1)}}});
     }},
  };
  std::vector<db::Connection> workstations;
  for (const auto& w : ways) {
    workstations.push_back(cluster.connect());
    workstations.back().exec(QLatin1String(w.in_transaction ? "BEGIN; SELECT 1" : "SELECT 1"));
  }
  cluster.restart_at_once();

  for (size_t i = 0; i < std::size(ways); ++i) {
    SCOPED_TRACE(ways[i].label);
    db::Connection& conn = workstations[i];
    try {
      ways[i].next(conn);
      ADD_FAILURE() << "a restarted server answered the old session";
    } catch (const db::Error& e) {
      EXPECT_TRUE(e.connection_lost()) << e.sqlstate().toStdString() << " " << e.message().toStdString();
      EXPECT_TRUE(e.sqlstate().startsWith(QLatin1String("08"))) << e.sqlstate().toStdString();
    }
    EXPECT_FALSE(conn.is_open());
    EXPECT_FALSE(conn.in_transaction());
    conn.reopen();
    EXPECT_EQ(conn.exec(QStringLiteral("SELECT 1")).text(0, 0), QStringLiteral("1"));
  }
}

// A failure that the client library finds on its own (no SQLSTATE) on a session that is still
// there is no lost connection: the program asked for something the library refuses.
TEST(LostConnection, AClientSideFailureOnALiveSessionIsNoLostConnection)
{
  TestDatabase db(TestDatabase::Content::Empty);
  db::Connection conn = db.connect();
  QList<Value> too_many;
  for (int i = 0; i < 70000; ++i)
    too_many << Value(i);
  try {
    conn.exec(QStringLiteral("SELECT $1::int"), too_many);
    FAIL() << "libpq took 70,000 parameters";
  } catch (const db::Error& e) {
    EXPECT_FALSE(e.connection_lost()) << e.message().toStdString();
  }
  EXPECT_TRUE(conn.is_open());
  EXPECT_EQ(conn.exec(QStringLiteral("SELECT 1")).text(0, 0), QStringLiteral("1"));
}

} // namespace

namespace {

// Unit A (one row) and then unit B, whose first statement waits for a lock another session holds
// and whose second carries a text of 8 MB, far more than the sockets hold, are queued on a
// connection; the server answers A's commit while B is still being sent. A is taken while B waits,
// as the server goes at once, or once it has gone: each way A is reported committed, as the server
// did, and its row is there; B is lost. Taken while B waits, A does not wait for B's lock.
TEST(LostConnection, AQueuedUnitWhoseCommitCameBackIsCommittedWhateverWasStillBeingSentBehindIt)
{
  enum class Taken { WhileBWaits, AsTheServerGoes, OnceTheServerHasGone };
  const struct {
    const char* label;
    Taken taken;
  } cases[] = {
    {"taken while B waits", Taken::WhileBWaits},
    {"taken as the server goes", Taken::AsTheServerGoes},
    {"taken once the server has gone", Taken::OnceTheServerHasGone},
  };
  const QString big(8 * 1024 * 1024, u'x');
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    OwnCluster cluster;
    db::Connection conn = cluster.connect();
    conn.exec(QStringLiteral("CREATE TABLE t (code text PRIMARY KEY, note text)"));
    db::Connection holder = cluster.connect();
    holder.exec(QStringLiteral("SELECT pg_advisory_lock(93)"));
    const QString insert = QStringLiteral("INSERT INTO t (code, note) VALUES ($1, $2) RETURNING length(note)");
    db::TransactionQueue queue(conn);
    const size_t a = queue.send({{insert, {Value(QStringLiteral("A")), Value(QStringLiteral("one"))}}});
    const size_t b = queue.send(
      {{QStringLiteral("SELECT pg_advisory_xact_lock(93)"), {}}, {insert, {Value(QStringLiteral("B")), Value(big)}}});
    ASSERT_TRUE(poll_until([&] { return waiting_locks(holder, QStringLiteral("advisory")) == 1; }));
    std::thread stopping;
    if (c.taken == Taken::OnceTheServerHasGone)
      cluster.restart_at_once();
    else if (c.taken == Taken::AsTheServerGoes)
      stopping = std::thread([&cluster] { cluster.restart_at_once(); });
    try {
      EXPECT_EQ(queue.take(a).at(0).text(0, 0), QStringLiteral("3"));
    } catch (const db::Error& e) {
      ADD_FAILURE() << "a committed unit was reported as " << e.sqlstate().toStdString() << " "
                    << e.message().toStdString();
    }
    if (c.taken == Taken::WhileBWaits) {
      EXPECT_EQ(waiting_locks(holder, QStringLiteral("advisory")), 1) << "A was taken only once B's wait was over";
      cluster.restart_at_once();
    }
    if (stopping.joinable())
      stopping.join();
    try {
      queue.take(b);
      ADD_FAILURE() << "B outlived its server";
    } catch (const db::Error& e) {
      EXPECT_TRUE(e.connection_lost()) << e.message().toStdString();
    }
    EXPECT_EQ(cluster.connect().exec(QStringLiteral("SELECT string_agg(code, ',') FROM t")).text(0, 0),
              QStringLiteral("A"));
  }
}

} // namespace
