#pragma once

#include "db/db_connection.h"

#include <QStringList>

// The table the recordset benchmark opens and writes back: 100,000 rows numbered 1 to 100,000
// (ROWPOS), the row numbered n holding code "E<n>", name "Employee <n>", BASIC 10000 + n % 5000,
// the day 1 January 2020 plus n % 1000 days and no note. UpdateBatch sets BASIC of every tenth row
// (n = 10, 20, ...) to 30000 + n / 10.
namespace bench {

inline constexpr int kBenchRows = 100000;
inline constexpr int kBenchRowsEdited = 10000;

// Makes the table afresh, as described.
void create_bench_rows(db::Connection& conn);

// What differs between the table and the table as UpdateBatch must leave it, every column of
// every row and the number of rows; empty when nothing does.
QStringList rows_not_as_written(db::Connection& conn);

} // namespace bench
