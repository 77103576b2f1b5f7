#include "write_bound.h"

#include "set_based.h"

#include "db/catalog.h"

#include <QStringList>

namespace bench {
namespace {

struct MonthRows {
  const char* table;
  const char* rows;
};

const MonthRows kMonthRows[] = {
  {"employee_salary", "mth = DATE '2024-04-01'"},
  {"employee_leave", "mth BETWEEN DATE '2024-04-01' AND DATE '2024-04-30'"},
  {"employee_leave_master", "mth = DATE '2024-04-30'"},
};

} // namespace

double time_write_bound(db::Connection& conn)
{
  QStringList inserts;
  for (const MonthRows& m : kMonthRows) {
    const QString table = QString::fromLatin1(m.table);
    const QString columns = db::catalog::column_names(conn, table).join(QStringLiteral(", "));
    conn.exec(QStringLiteral("CREATE TABLE bound_%1 AS SELECT %2 FROM %1 WHERE %3").arg(table, columns, QLatin1String(m.rows)));
    conn.exec(QStringLiteral("DELETE FROM %1 WHERE %2").arg(table, QLatin1String(m.rows)));
    conn.exec(QStringLiteral("VACUUM ANALYZE %1").arg(table));
    conn.exec(QStringLiteral("VACUUM ANALYZE bound_%1").arg(table));
    inserts << QStringLiteral("INSERT INTO %1 (%2) SELECT %2 FROM bound_%1").arg(table, columns);
  }
  return timed_transaction(conn, inserts);
}

} // namespace bench
