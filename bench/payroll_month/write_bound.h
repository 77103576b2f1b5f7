#pragma once

#include "db/db_connection.h"

#include <QString>

// The physical write bound of the month: what a run of the month wrote (its salary rows, the days
// it added to the month's attendance and those it took away, its leave accruals, the loans'
// recovered amounts and its work-log lines), found by setting the database the run left against
// the company as it was before, and written into a copy of that company, each table by one
// statement of each kind, in one committed transaction. Nothing is worked out and nothing the run
// only read is written: this is what writing the month costs the server, the least any run of it
// can take.
namespace bench {

struct WriteBound {
  double seconds = 0; // of the timed transaction
  QString written;    // what it wrote, table by table
};

// `bound`: a copy of the company before the run, on the server of `conninfo`; `run_database`: the
// database the run left on the same server.
WriteBound time_write_bound(db::Connection& bound, const char* conninfo, const QString& run_database);

} // namespace bench
