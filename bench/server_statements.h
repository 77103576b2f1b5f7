#pragma once

#include "db/db_connection.h"

#include <QString>

namespace bench {

// What the server did for the statements run in one database so far, as pg_stat_statements counts
// it (bench/with_cluster.sh loads it): a measure of the server's work that another program on the
// machine does not change, beside the times that it does.
struct StatementCounts {
  double statements = 0;
  double rows = 0;
  double blocks_hit = 0; // shared buffers found in the cache: the pages of tables and indexes visited
  double blocks_read = 0;
  double wal_bytes = 0;
  double executing_ms = 0;

  StatementCounts operator-(const StatementCounts& before) const
  {
    return {statements - before.statements,   rows - before.rows,           blocks_hit - before.blocks_hit,
            blocks_read - before.blocks_read, wal_bytes - before.wal_bytes, executing_ms - before.executing_ms};
  }

  // "12.00 statements, 30.2 rows, 300 blocks hit, 0 read, 10.4 kB of WAL, 0.66 ms executing a document"
  QString per(double count, const char* unit) const
  {
    return QStringLiteral("%1 statements, %2 rows, %3 blocks hit, %4 read, %5 kB of WAL, %6 ms executing a %7")
      .arg(statements / count, 0, 'f', 2)
      .arg(rows / count, 0, 'f', 1)
      .arg(blocks_hit / count, 0, 'f', 0)
      .arg(blocks_read / count, 0, 'f', 0)
      .arg(wal_bytes / count / 1000, 0, 'f', 1)
      .arg(executing_ms / count, 0, 'f', 2)
      .arg(QLatin1String(unit));
  }
};

// The server's statement counts, database by database, when the server keeps them.
class ServerStatements {
public:
  // Through the benchmark's connection to its server.
  explicit ServerStatements(db::Connection& server) : server_(server)
  {
    available_ = server_.exec(QStringLiteral("SHOW shared_preload_libraries"))
                   .text(0, 0)
                   .contains(QLatin1String("pg_stat_statements"));
    if (available_)
      server_.exec(QStringLiteral("CREATE EXTENSION IF NOT EXISTS pg_stat_statements"));
  }

  bool available() const { return available_; }

  // The counts so far of the statements run in `database`; none when the server keeps none.
  StatementCounts of(const QString& database) const
  {
    if (!available_)
      return {};
    const db::Result r = server_.exec(
      QStringLiteral("SELECT COALESCE(sum(s.calls), 0), COALESCE(sum(s.rows), 0), COALESCE(sum(s.shared_blks_hit), 0), "
                     "COALESCE(sum(s.shared_blks_read), 0), COALESCE(sum(s.wal_bytes), 0), "
                     "COALESCE(sum(s.total_exec_time), 0) FROM pg_stat_statements s JOIN pg_database d ON d.oid = s.dbid "
                     "WHERE d.datname = $1"),
      {Value(database)});
    return {r.value(0, 0).toDouble(), r.value(0, 1).toDouble(), r.value(0, 2).toDouble(),
            r.value(0, 3).toDouble(), r.value(0, 4).toDouble(), r.value(0, 5).toDouble()};
  }

private:
  db::Connection& server_;
  bool available_ = false;
};

} // namespace bench
