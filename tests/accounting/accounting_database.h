#pragma once

#include "support/connected_context.h"
#include "support/test_doubles.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>

// Another workstation signed in to the same company as the tests' own: a context of its own with
// a connection of its own, for the tests of two workstations at once.
struct Workstation : TestContext {
  explicit Workstation(ConnectedContext& first);
};

// One example company database for the library tests of the accounting tools (company 1,
// financial year 2024-25). Each test starts from empty vouchers, bills, books and test accounts.
class AccountingDatabase : public ::testing::Test {
protected:
  static void SetUpTestSuite();
  static void TearDownTestSuite();
  void SetUp() override;
  void TearDown() override;

  static ConnectedContext& shared() { return *context_; }
  static AppContext& ctx() { return context_->ctx; }
  static db::Connection& db() { return context_->ctx.CS_BRIMVALETTA; }
  static void exec(const QString& sql) { db().exec(sql); }
  static QString scalar(const QString& sql) { return db().exec(sql).text(0, 0); }
  // The rows of a query, each its cells joined by "|".
  static QStringList joined_rows(const QString& sql);
  // Runs `work` (a workstation's run) on a thread of its own and returns once more sessions of the
  // database wait for a lock than `waiting_before` (the run waits), or the run has finished (`done`).
  static std::thread start_until_waiting(std::function<void()> work, std::atomic<bool>& done, int waiting_before = 0);
  // Two workstations at once: another session holds a row lock (`pin`, a SELECT ... FOR UPDATE)
  // that the first run needs only after its checks; the first run starts and waits for it, the
  // second starts and waits (or finishes), then the row is let go and both runs end.
  static void race(const QString& pin, std::function<void()> first, std::function<void()> second);

private:
  static std::unique_ptr<ConnectedContext> context_;
  QTemporaryDir home_;
};
