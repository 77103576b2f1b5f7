#pragma once

#include "db/db_connection.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

// What a run of the month left in a database, per employee: the regular April row (every column
// but its number, amounts as double precision), the month's day rows, the leave accrual and the
// loans' recovered amounts, hashed together, so that two databases can be compared row for row
// whatever their size; the parts of an employee whose months differ are read again to say how.
namespace bench {

struct MonthDigest {
  QHash<QString, QByteArray> by_employee; // ecode -> MD5 of the month's parts
};

MonthDigest digest_month(db::Connection& conn);

// One line per employee whose month differs (at most `limit`, the first differing columns named).
QStringList compare_months(db::Connection& left, const MonthDigest& a, db::Connection& right, const MonthDigest& b,
                           int limit = 10);

} // namespace bench
