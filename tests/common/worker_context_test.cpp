#include "common/worker_context.h"

#include "support/poll_until.h"
#include "support/test_database.h"

#include <gtest/gtest.h>

#include <QSet>

#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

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
  // The workstation and at most the one session more the login may have: asked for at the same
  // moment, the three may all be refused, each counting the others.
  EXPECT_GE(workers.count(), 1);
  EXPECT_LE(workers.count(), 2);
  EXPECT_LE(QSet<int>(sessions.cbegin(), sessions.cend()).size(), workers.count());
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

// The resident memory of this process, in bytes.
long resident_bytes()
{
  long pages = 0, resident = 0;
  if (FILE* f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2)
      resident = 0;
    std::fclose(f);
  }
  return resident * sysconf(_SC_PAGESIZE);
}

// Memory a worker's thread let go of is given back to the system once the run is done, though
// blocks the thread made among it are still held, so that its allocator could not give it back
// itself.
TEST_F(LimitedLogin, WhatAWorkersThreadLetGoOfGoesBackToTheSystem)
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  // The sanitizers' own allocators hold what is freed (to catch its later use, or a race with it)
  // and give the system nothing back, whatever the program asks.
  GTEST_SKIP() << "memory is never given back under a sanitizer's allocator";
#endif
  constexpr int kBlocks = 16'000, kBlock = 4'096; // 64 MB
  std::vector<std::unique_ptr<char[]>> kept;
  std::atomic<bool> worked = false;
  const long before = resident_bytes();
  {
    Workers workers(ctx, 2, 0, 2);
    SharedWork work(workers, 2);
    work.run(ctx, [&](AppContext&, WorkerContext* worker, qsizetype) {
      if (!worker) { // the workstation waits for the other worker to take the other piece
        poll_until([&] { return worked.load(); });
        return;
      }
      std::vector<std::unique_ptr<char[]>> blocks(kBlocks);
      for (auto& block : blocks) {
        block = std::make_unique<char[]>(kBlock);
        std::memset(block.get(), 1, kBlock);
      }
      // One block in sixteen is still held: the space between them is free, but not at the end.
      for (int i = 0; i < kBlocks; i += 16)
        kept.push_back(std::move(blocks[static_cast<size_t>(i)]));
      blocks.clear();
      worked = true;
    });
  }
  ASSERT_TRUE(worked) << "no other worker took a piece";
  EXPECT_LT(resident_bytes() - before, 16L << 20) << "of 60 MB let go";
}

} // namespace
