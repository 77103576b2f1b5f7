// The database backup: a pg_dump file that restores into a new database with the same rows.
#include "schema_fixture.h"

#include "schema/backup.h"
#include "support/own_cluster.h"
#include "support/poll_until.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <optional>
#include <thread>

namespace {

// The number of rows of every table of the current schema.
QMap<QString, long long> row_counts(db::Connection& conn)
{
  QMap<QString, long long> counts;
  const db::Result tables = conn.exec(QStringLiteral(
    "SELECT tablename FROM pg_tables WHERE schemaname = current_schema() ORDER BY tablename"));
  for (int row = 0; row < tables.rows(); ++row)
    counts.insert(tables.text(row, 0),
                  conn.exec(QStringLiteral("SELECT count(*) FROM ") + tables.text(row, 0)).value(0, 0).toInt());
  return counts;
}

class DatabaseBackup : public ::testing::Test {
protected:
  void SetUp() override
  {
    conn = db.connect();
    conn.exec_script(QStringLiteral(
      "INSERT INTO parameter (type, code, description, abvr) VALUES ('D', 1, 'Accounts', 'ACC'), ('D', 2, 'Stores', 'STR');"
      "INSERT INTO security (company, username, menuoption, ouse) VALUES (1, 'CLERK', 'Leave Master', 1);"
      "INSERT INTO financial_year (company, year_from, year_to) VALUES (1, '2023-04-01', '2024-03-31');"));
  }

  TestDatabase db;
  db::Connection conn;
  QTemporaryDir folder;
  const QDateTime now{QDate(2024, 3, 5), QTime(14, 7, 9)};
};

TEST_F(DatabaseBackup, RestoresIntoANewDatabaseWithTheSameRows)
{
  const schema::BackupResult result = schema::backup_database(conn, folder.path(), now);
  ASSERT_TRUE(result.ok) << result.message.toStdString();
  EXPECT_EQ(QFileInfo(result.file).fileName(), db.name() + QStringLiteral(" 2024-03-05 14.07.09.bak"));
  EXPECT_TRUE(result.message.contains(QDir::toNativeSeparators(result.file)));

  ScratchDatabase copy;
  db::Connection admin;
  admin.open(QStringLiteral("postgres"), TestDatabase::server_source(), {}, {});
  admin.exec(QStringLiteral("CREATE DATABASE ") + copy.name());
  QProcess restore;
  restore.start(schema::server_client_program(conn, QStringLiteral("pg_restore")),
                {QStringLiteral("--no-owner"), QStringLiteral("--exit-on-error"),
                 QStringLiteral("--dbname=") + schema::connection_string(copy.source()), result.file});
  ASSERT_TRUE(restore.waitForFinished(120000));
  ASSERT_EQ(restore.exitCode(), 0) << restore.readAllStandardError().toStdString();

  db::Connection restored = copy.connect();
  const QMap<QString, long long> before = row_counts(conn);
  EXPECT_GT(before.size(), 20);
  EXPECT_EQ(before.value(QStringLiteral("parameter")), 2);
  EXPECT_EQ(row_counts(restored), before);
}

TEST_F(DatabaseBackup, TwoBackupsInOneSecondKeepTwoFiles)
{
  const schema::BackupResult first = schema::backup_database(conn, folder.path(), now);
  const schema::BackupResult second = schema::backup_database(conn, folder.path(), now);
  ASSERT_TRUE(first.ok && second.ok);
  EXPECT_NE(first.file, second.file);
  EXPECT_EQ(QFileInfo(second.file).fileName(), db.name() + QStringLiteral(" 2024-03-05 14.07.09 (2).bak"));
  EXPECT_GT(QFileInfo(first.file).size(), 0);
  EXPECT_GT(QFileInfo(second.file).size(), 0);
  // The whole company is in a backup, password hashes included.
  const QFileDevice::Permissions owner = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
  for (const QString& file : {first.file, second.file})
    EXPECT_EQ(QFile::permissions(file) & ~(QFileDevice::ReadUser | QFileDevice::WriteUser), owner) << file.toStdString();
}

// The backup runs as the program's own login: what that login may not read is not read by a
// stronger one behind its back, and the failure is told, with no file left behind.
TEST_F(DatabaseBackup, RunsAsTheConnectionsLoginAndReportsARefusal)
{
  const QString role = QStringLiteral("backup_clerk_") + db.name();
  conn.exec(QStringLiteral("CREATE ROLE %1 LOGIN").arg(role));
  conn.exec(QStringLiteral("GRANT CONNECT ON DATABASE %1 TO %2").arg(db.name(), role));
  db::Connection clerk;
  clerk.open(db.name(), db.source(), role, {});
  const schema::BackupResult result = schema::backup_database(clerk, folder.path(), now);
  conn.exec(QStringLiteral("REVOKE CONNECT ON DATABASE %1 FROM %2").arg(db.name(), role));
  clerk.close();
  conn.exec(QStringLiteral("DROP OWNED BY %1").arg(role));
  conn.exec(QStringLiteral("DROP ROLE %1").arg(role));

  EXPECT_FALSE(result.ok);
  EXPECT_TRUE(result.message.contains(QStringLiteral("permission denied"))) << result.message.toStdString();
  EXPECT_TRUE(QDir(folder.path()).isEmpty());
}

// The sessions of pg_dump in the database the watcher is connected to.
int pg_dump_sessions(db::Connection& watcher)
{
  watcher.exec(QStringLiteral("SELECT pg_stat_clear_snapshot()"));
  return static_cast<int>(
    watcher
      .exec(QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE datname = current_database() "
                           "AND application_name = 'pg_dump'"))
      .value(0, 0)
      .toInt());
}

// Another workstation holds a table whole (as a change of its layout does) while the backup runs:
// pg_dump waits for it no longer than the session's lock wait, and the backup is refused in words
// naming the table; cancelled while it waits, pg_dump ends at once, giving its query up on the
// server. Either way no file is left.
TEST_F(DatabaseBackup, ATableHeldElsewhereIsWaitedForWithinTheLockWaitOrUntilCancelled)
{
  const struct {
    const char* label;
    const char* lock_wait;
    bool cancel; // once pg_dump waits
    QString told;
  } cases[] = {
    {"held past the lock wait", "300ms", false,
     QStringLiteral("The database was not backed up: another workstation is using the table parameter (changing its "
                    "layout, or holding it whole). No backup file was written: try again when it has finished.")},
    {"cancelled while it waits", "1min", true, QStringLiteral("The backup was cancelled: no backup file was written.")},
  };
  db::Connection watcher = db.connect();
  db::Connection asker = db.connect(); // the Cancel's own, asked on the backup's thread
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    db::Connection other = db.connect();
    auto holding = std::make_unique<db::Transaction>(other);
    other.exec(QStringLiteral("LOCK TABLE parameter IN ACCESS EXCLUSIVE MODE"));
    conn.exec(QStringLiteral("SET lock_timeout = '%1'").arg(QString::fromLatin1(c.lock_wait)));
    std::atomic<bool> done = false;
    schema::BackupResult result;
    std::thread backup([&] {
      result = schema::backup_database(conn, folder.path(), now,
                                       [&] { return c.cancel && waiting_locks(asker, QStringLiteral("relation")) > 0; });
      done = true;
    });
    EXPECT_TRUE(poll_until([&] { return done || waiting_locks(watcher, QStringLiteral("relation")) > 0; }));
    const bool ended = poll_until([&] { return done.load(); });
    const bool session_gone = ended && poll_until([&] { return pg_dump_sessions(watcher) == 0; });
    // A backup that waits on is let go, so that the fault fails the test instead of holding it.
    holding.reset();
    backup.join();
    EXPECT_TRUE(ended) << "the backup waited on for the table";
    EXPECT_TRUE(session_gone) << "pg_dump's query went on waiting on the server";
    conn.exec(QStringLiteral("RESET lock_timeout"));
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.message, c.told);
    EXPECT_TRUE(QDir(folder.path()).isEmpty());
  }
}

// The server stops at once while pg_dump waits for a table another workstation holds: whatever
// the backup then says or throws (the session it would ask which table was held is gone), no file
// is left named like a good backup.
TEST(DatabaseBackupCut, AServerThatStopsWhilePgDumpWaitsLeavesNoFile)
{
  OwnCluster cluster;
  db::Connection conn = cluster.connect();
  conn.exec(QStringLiteral("CREATE TABLE held (code int)"));
  db::Connection other = cluster.connect();
  db::Transaction holding(other);
  other.exec(QStringLiteral("LOCK TABLE held IN ACCESS EXCLUSIVE MODE"));
  db::Connection watcher = cluster.connect();
  QTemporaryDir folder;
  std::optional<schema::BackupResult> result;
  std::optional<db::Error> thrown;
  std::thread backup([&] {
    try {
      result = schema::backup_database(conn, folder.path(), QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9)));
    } catch (const db::Error& e) {
      thrown = e;
    }
  });
  const bool waited = poll_until([&] { return waiting_locks(watcher, QStringLiteral("relation")) > 0; });
  cluster.restart_at_once();
  backup.join();
  EXPECT_TRUE(waited) << "pg_dump did not wait for the table";
  if (result) {
    EXPECT_FALSE(result->ok);
  } else {
    ASSERT_TRUE(thrown);
    EXPECT_TRUE(thrown->connection_lost()) << thrown->message().toStdString();
  }
  EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList());
}

} // namespace
