#pragma once

#include "db/db_connection.h"

// The physical write bound of the month: its final rows as a run left them (salary rows, day
// rows, leave accruals) written into the company from which they were taken away, each table by
// one INSERT ... SELECT, in one committed transaction. Nothing is worked out: this is what writing
// the month costs the server, the least any run of it can take.
namespace bench {

// `conn`: a copy of a database after a run of the month. Seconds of the timed transaction.
double time_write_bound(db::Connection& conn);

} // namespace bench
