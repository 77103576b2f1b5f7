#pragma once

#include "db/db_connection.h"

#include <QHash>
#include <QString>
#include <QStringList>

// What a run of the month left in a database, per employee: the regular April row (every column
// but its number, amounts as double precision), the month's day rows, the leave accrual and the
// loans' recovered amounts, each as a digest, so that two databases can be compared row for row
// whatever their size.
namespace bench {

struct MonthDigest {
  QHash<QString, QString> by_employee; // ecode -> digest
};

MonthDigest digest_month(db::Connection& conn);

// One line per employee whose month differs (at most `limit`, the first differing columns named).
QStringList compare_months(db::Connection& left, const MonthDigest& a, db::Connection& right, const MonthDigest& b,
                           int limit = 10);

} // namespace bench
