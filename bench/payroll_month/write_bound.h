#pragma once

#include "db/db_connection.h"

#include <QString>

// The physical bounds of the month. The write bound: what a run of the month wrote (its salary
// rows, the days it added to the month's attendance and those it took away, its leave accruals,
// the loans' recovered amounts and its work-log lines), found by setting the database the run left
// against the company as it was before, and written into a copy of that company, each table by one
// statement of each kind. Nothing is worked out and nothing the run only read is written: this is
// what writing the month costs the server, the least any run of it can take. The read-and-write
// bound adds what the month must read, read once by the server: the employees, their revisions,
// the month's day rows with their in and out times parsed, the loans with their receipts and the
// instalments recovered before, and the leave types; it is the least a month that reads its inputs
// and writes its results can take. Both in one committed transaction, the reads first.
namespace bench {

struct WriteBound {
  double seconds = 0; // of the writes and the commit
  double reads = 0;   // of the reads before them
  QString written;    // what it wrote, table by table

  double read_and_write() const { return reads + seconds; }
};

// `bound`: a copy of the company before the run, on the server of `conninfo`; `run_database`: the
// database the run left on the same server.
WriteBound time_write_bound(db::Connection& bound, const char* conninfo, const QString& run_database);

} // namespace bench
