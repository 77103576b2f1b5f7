#pragma once

#include "support/test_database.h"
#include "support/test_doubles.h"

// A test context whose company connection is open on a fresh database (with the base tables unless
// said otherwise), reached through the data source "PAY-L" and remembered as a company connection
// would be.
struct ConnectedContext : TestContext {
  explicit ConnectedContext(TestDatabase::Content content = TestDatabase::Content::BaseTables);
  // Writes out the program's log rows still queued (common/system_log_writer.h) while the database
  // is there.
  ~ConnectedContext();
  ConnectedContext(const ConnectedContext&) = delete;
  ConnectedContext& operator=(const ConnectedContext&) = delete;
  // The data source of the test database, without a login of its own.
  db::DataSource source_without_login() const;
  // Opens the company connection again with a lock wait of `wait` (a server interval, "1s") in
  // place of the session's minute: the tools run on copies of it, so that a lock held elsewhere
  // past it ends their work soon.
  void shorten_lock_wait(const QString& wait);
  TestDatabase database;
};
