#pragma once

#include "db/db_connection.h"
#include "payroll/salary_head.h"

#include <QList>
#include <QStringList>

// The floor: the month of the generated company prepared and computed by hand-written set-based
// SQL, the same work as the engine (day calendar completed, leave accrued, loans recovered, every
// salary row written and then computed) with the same values, in as few statements as such a
// statement's author would write. Its rounding follows the engine's: fixed heads prorated to the
// period in two decimals with halves to the even digit, computed amounts in whole units with
// halves away from zero, overtime totals in single precision.
namespace bench {

// Creates the floor's rounding function and sets up its session; not timed.
void create_set_based_helpers(db::Connection& conn);

struct FloorTimes {
  double prepare = 0;
  double compute = 0;
  int statements = 0;
};

// Seconds the statements take in one committed transaction.
double timed_transaction(db::Connection& conn, const QStringList& statements);

// Prepares and computes the month of April 2024 on `conn`, each phase in one transaction.
FloorTimes run_set_based_month(db::Connection& conn, const QList<SalaryHead>& heads);

} // namespace bench
