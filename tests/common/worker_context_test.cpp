#include "common/worker_context.h"

#include "support/test_database.h"

#include <gtest/gtest.h>

#include <QSet>

#include <mutex>

namespace {

// A login the server lets have two sessions at most; the workstation holds one of them.
class LimitedLogin : public ::testing::Test {
protected:
  LimitedLogin()
  {
    admin = db.connect();
    admin.exec(QStringLiteral("CREATE ROLE %1 LOGIN CONNECTION LIMIT 2").arg(role));
    ctx.CS_BRIMVALETTA.open(QStringLiteral("TEST"), db.source(), role, {});
  }
  ~LimitedLogin() override
  {
    ctx.CS_BRIMVALETTA.close();
    admin.exec(QStringLiteral("DROP ROLE %1").arg(role));
  }

  // Runs `pieces` pieces on the workers, each noting the session that did it.
  QList<int> run(Workers& workers, int pieces)
  {
    QList<int> sessions(pieces, 0);
    std::mutex mutex;
    SharedWork work(workers, pieces);
    work.run(ctx, [&](AppContext& on, WorkerContext*, qsizetype i) {
      const int pid = on.CS_BRIMVALETTA.exec(QStringLiteral("SELECT pg_backend_pid()")).value(0, 0).toInt();
      const std::lock_guard<std::mutex> lock(mutex);
      sessions[i] = pid;
    });
    return sessions;
  }

  TestDatabase db{TestDatabase::Content::Empty};
  const QString role = QStringLiteral("limited_") + db.name();
  db::Connection admin;
  AppContext ctx;
};

TEST_F(LimitedLogin, AConnectionTheServerRefusesLeavesItsWorkerOutAndTheWorkIsDone)
{
  Workers workers(ctx, 4, 0, 40);
  const QList<int> sessions = run(workers, 40);
  EXPECT_FALSE(sessions.contains(0)) << "a piece was left undone";
  EXPECT_EQ(workers.count(), 2); // the workstation and the one session more the login may have
  EXPECT_LE(QSet<int>(sessions.cbegin(), sessions.cend()).size(), 2);
}

// The workers' connections are still being made when the run stops before its first piece: the
// workers wait for them before they go.
TEST_F(LimitedLogin, ARunStoppedAtOnceDoesNothing)
{
  Workers workers(ctx, 2, 0, 10);
  SharedWork work(workers, 10);
  int done = 0;
  work.run(ctx, [&](AppContext&, WorkerContext*, qsizetype) { ++done; }, [] { return false; });
  EXPECT_EQ(done, 0);
}

} // namespace
