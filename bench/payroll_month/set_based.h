#pragma once

#include "db/db_connection.h"
#include "payroll/salary_head.h"

#include <QList>
#include <QStringList>

// The floor: the month of the generated company prepared and computed by hand-written set-based
// SQL, the same work as the engine (day calendar completed, leave accrued, loans recovered, every
// salary row worked out) with the same values, as lean as such SQL can be: the month's day rows
// are read once, in employee and day order, each time parsed once; every value is worked out once;
// each row is written once, computed. Its rounding follows the engine's: fixed heads prorated to
// the period in two decimals with halves to the even digit, computed amounts in whole units with
// halves away from zero, overtime totals in single precision added up day by day.
namespace bench {

// Sets up the floor's session; not timed.
void prepare_floor_session(db::Connection& conn);

// Seconds the statements take in one committed transaction.
double timed_transaction(db::Connection& conn, const QStringList& statements);

// The statements of the month of April 2024, to be run in one transaction.
QStringList set_based_month(const QList<SalaryHead>& heads);

} // namespace bench
