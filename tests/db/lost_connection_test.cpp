#include "db/db_connection.h"

#include "support/test_database.h"
#include "support/test_paths.h"

#include <QCoreApplication>
#include <QProcess>

#include <gtest/gtest.h>

#include <functional>

namespace {

// A throwaway cluster of the test's own, which it may restart without ending the sessions of the
// other tests on the run's cluster.
class OwnCluster {
public:
  OwnCluster() { run("start"); }
  ~OwnCluster() { run("stop"); }
  OwnCluster(const OwnCluster&) = delete;
  OwnCluster& operator=(const OwnCluster&) = delete;

  // Stopped at once, as a crash or a power cut stops it: its sessions end without a word to their
  // clients. Then started again.
  void restart_at_once() { run("restart"); }

  db::Connection connect() const
  {
    db::DataSource source;
    source.insert(QStringLiteral("host"), dir_ + QStringLiteral("/sock"));
    source.insert(QStringLiteral("port"), QStringLiteral("5432"));
    source.insert(QStringLiteral("dbname"), QStringLiteral("postgres"));
    source.insert(QStringLiteral("user"), TestDatabase::login());
    db::Connection conn;
    conn.open(QStringLiteral("own"), source, {}, {});
    return conn;
  }

private:
  void run(const char* action)
  {
    QProcess script;
    script.start(source_path(QStringLiteral("scripts/pgtmp.sh")), {QString::fromLatin1(action), dir_});
    ASSERT_TRUE(script.waitForFinished(120000)) << action;
    ASSERT_EQ(script.exitCode(), 0) << action << ": " << script.readAll().toStdString();
  }

  const QString dir_ = QStringLiteral("/tmp/brim-pg-own-%1").arg(QCoreApplication::applicationPid());
};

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
