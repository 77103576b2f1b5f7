#pragma once

#include "db/db_connection.h"

#include <QDateTime>
#include <QStringList>

// What a company database holds outside the rows a run of the month writes (the month's salary
// rows, its day rows and month-end leave accruals, the loans' recovered amounts, the work log's
// lines of the run), table by table as a count and a sum of row hashes, so that a run that
// changes anything else (a row of another month deleted, a loan receipt added) is caught.
namespace bench {

struct DatabaseDigest {
  QStringList tables; // "name count hash", in name order
};

// The tables whose rows a run of the month may write.
QStringList month_tables();

// `since`: work-log lines from then on are the run's own.
DatabaseDigest digest_outside_month(db::Connection& conn, const QDateTime& since);

// One line per table that differs.
QStringList compare_outside(const DatabaseDigest& before, const DatabaseDigest& after);

} // namespace bench
