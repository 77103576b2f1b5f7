/*
 * Reduces each table to one line of text, leaving out what a month's run may write, so that two
 * states of a database can be compared without keeping their rows. A static list of exceptions
 * drives both the table names handed out and the conditions built into the digest's SQL. Tables
 * not on the list are digested whole.
 */
#include "database_digest.h"

#include <QHash>

namespace bench {
namespace {

// The rows of a table that a run of April 2024 may write, and the columns it may change.
struct Written {
  const char* table;
  const char* rows;    // SQL condition on t
  const char* columns; // left out of the row's text
};

// A condition of "false" exempts no row: every loan is digested, only without its recovered
// amount. An empty column text keeps the whole row.
const Written kWritten[] = {
  {"employee_salary", "t.mth = DATE '2024-04-01'", ""},
  {"employee_leave", "t.mth BETWEEN DATE '2024-04-01' AND DATE '2024-04-30'", ""},
  {"employee_leave_master", "t.mth = DATE '2024-04-30'", ""},
  {"employee_loan", "false", "recovered_amount"},
  {"work_log", "t.edate >= $1", ""},
};

} // namespace

QStringList month_tables()
{
  QStringList tables;
  for (const Written& w : kWritten)
    tables << QString::fromLatin1(w.table);
  return tables;
}

DatabaseDigest digest_outside_month(db::Connection& conn, const QDateTime& since)
{
  QHash<QString, const Written*> written;
  for (const Written& w : kWritten)
    written.insert(QString::fromLatin1(w.table), &w);
  const db::Result tables = conn.exec(QStringLiteral(
    "SELECT table_name FROM information_schema.tables WHERE table_schema = 'public' AND table_type = 'BASE TABLE' "
    "ORDER BY 1"));
  DatabaseDigest digest;
  for (int i = 0; i < tables.rows(); ++i) {
    const QString table = tables.text(i, 0);
    const Written* w = written.value(table);
    // The minus takes a single key out of the row's JSON, so an entry can exempt one column at
    // most.
    const QString row = w && *w->columns ? QStringLiteral("(to_jsonb(t) - '%1')").arg(QLatin1String(w->columns))
                                         : QStringLiteral("to_jsonb(t)");
    // A condition that comes out null, as for a row without a month, counts as not exempt; a bare
    // NOT would drop that row from the digest unnoticed.
    const QString condition = w ? QStringLiteral("NOT COALESCE(%1, false)").arg(QLatin1String(w->rows)) : QStringLiteral("true");
    // A sum does not depend on the order in which rows are read, and an empty table gives "0 0".
    // The time is bound for work_log alone, whose condition is the only one with a $1.
    const db::Result r = conn.exec(
      QStringLiteral("SELECT count(*) || ' ' || COALESCE(sum(hashtextextended(%1::text, 0)::numeric), 0) FROM %2 t WHERE %3")
        .arg(row, table, condition),
      w && QLatin1String(w->table) == QLatin1String("work_log") ? QList<Value>{Value(since)} : QList<Value>{});
    digest.tables << table + u' ' + r.text(0, 0);
  }
  return digest;
}

// Lines are compared whole, so a changed table shows up twice, with its new and its old figures,
// and one that exists on one side only shows up once. An empty list means no difference.
QStringList compare_outside(const DatabaseDigest& before, const DatabaseDigest& after)
{
  QStringList differences;
  for (const QString& line : after.tables)
    if (!before.tables.contains(line))
      differences << QStringLiteral("after: ") + line;
  for (const QString& line : before.tables)
    if (!after.tables.contains(line))
      differences << QStringLiteral("before: ") + line;
  return differences;
}

} // namespace bench
