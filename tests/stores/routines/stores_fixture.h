#pragma once

#include "support/result_rows.h"
#include "support/test_database.h"
#include "support/test_doubles.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>

// One company database for every case of the stores routines: company 1 with the stores MAIN and
// DEPO over the years 2023-24 and 2024-25, their stock tables and the stock views, the items I1
// (kept in bulk) and B1 (kept by batch). Each case adds its own rows inside a transaction that is
// rolled back after it, so the cases never see each other's rows.
// Runs `sql` (statements separated by semicolons) on `conn` when it goes: what a case committed for
// two workstations to see is taken away again however the case ends.
class CommittedRows {
public:
  CommittedRows(db::Connection& conn, const char* sql) : conn_(conn), sql_(sql) {}
  ~CommittedRows();
  CommittedRows(const CommittedRows&) = delete;
  CommittedRows& operator=(const CommittedRows&) = delete;

private:
  db::Connection& conn_;
  const char* sql_;
};

class StoresRoutines : public ::testing::Test {
public:
  // Drops the database at the end of the run.
  static void release();

protected:
  // Makes the database for the first suite; the others find it made.
  static void SetUpTestSuite();
  void SetUp() override;
  void TearDown() override;

  static AppContext& ctx() { return context_->ctx; }
  static db::Connection& conn() { return context_->ctx.CS_BRIMVALETTA; }
  static ScriptedUserInterface& ui() { return *context_->ui; }
  // Another connection to the database, as another workstation's (outside the case's transaction).
  static db::Connection another_connection() { return db_->connect(); }
  static RecordingDesktop& desktop() { return *context_->desktop; }
  // Two workstations of company 1 at once, each on a connection of its own and a thread. A third
  // connection holds the rows `held` selects FOR UPDATE, which the first needs only after its
  // checks: work(its context, 0) is started and runs until it waits for a lock, then work(.., 1)
  // until it waits too, for the first or for the same rows; then the held rows are let go. Returns
  // what each threw (empty when nothing); a workstation that did not wait fails the case.
  static std::array<QString, 2> race(const char* held, const std::function<void(AppContext& ctx, int workstation)>& work);
  // Runs the statements of a case (several, separated by semicolons).
  static void seed(const char* sql);
  static Rows rows(const QString& sql) { return rows_of(conn(), sql); }
  static QString text(const QString& sql);

private:
  static std::unique_ptr<TestDatabase> db_;
  static std::unique_ptr<TestContext> context_;
};
