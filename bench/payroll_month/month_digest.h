#pragma once

#include "db/db_connection.h"

#include <QString>
#include <QStringList>

#include <array>
#include <string>
#include <vector>

// What a run of the month left in a database, per employee: the regular April row (every column
// but its number, amounts as double precision), the month's day rows, the leave accrual and the
// loans' recovered amounts, hashed together, so that two databases can be compared row for row
// whatever their size; the parts of an employee whose months differ are read again to say how.
namespace bench {

// Sixteen bytes of hash and the code of each employee, sorted by code, in one block: a company of
// 100,000 employees is held in about 5 MB, where a hash table of strings took four times as much,
// and the checks ran in the same process as the month runs they measure.
struct MonthDigest {
  struct Employee {
    std::string ecode;
    std::array<char, 16> md5; // of the month's parts
  };
  std::vector<Employee> employees; // in ecode order (bytes)
};

MonthDigest digest_month(db::Connection& conn);

// One line per employee whose month differs (at most `limit`, the first differing columns named).
QStringList compare_months(db::Connection& left, const MonthDigest& a, db::Connection& right, const MonthDigest& b,
                           int limit = 10);

} // namespace bench
