#pragma once

#include "common/app_context.h"
#include "db/db_connection.h"

#include <QString>

// A company database of its own for a payroll benchmark on the cluster of `conninfo`: created
// with the base tables, signed in as SUPERVISOR of company 1 in the benchmark's month with the
// console services, and dropped afterwards (BENCH_KEEP=1 keeps it for a look).
namespace bench {

class BenchDatabase {
public:
  BenchDatabase(const char* conninfo, const QString& prefix);
  ~BenchDatabase();
  BenchDatabase(const BenchDatabase&) = delete;
  BenchDatabase& operator=(const BenchDatabase&) = delete;

  const QString& name() const { return name_; }

  AppContext ctx;

private:
  db::Connection server_;
  QString name_;
};

} // namespace bench
