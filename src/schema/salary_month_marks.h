#pragma once

#include "db/db_connection.h"

// The mark that a month must be computed again is the database's own (payroll_triggers.cpp): a
// change of any input of a month marks its unpaid regular rows for computing, whoever writes it.
// The computation's write of a salary row sets the mark and may keep the figures keyed as it
// found them: its transaction says, by this statement sent before that write, that its writes
// are the computation's and mark nothing.
namespace schema {

db::Statement computation_writes_statement();

} // namespace schema
