#include "write_bound.h"

#include "conninfo.h"
#include "database_digest.h"

#include "db/catalog.h"

#include <QElapsedTimer>
#include <QStringList>

namespace bench {
namespace {

// The tables the run left, as foreign tables of the schema "run" of `bound`.
void reach_run(db::Connection& bound, const char* conninfo, const QString& run_database)
{
  const db::DataSource source = parse_conninfo(conninfo);
  QStringList server{QStringLiteral("dbname %1").arg(db::quote_literal(run_database))};
  for (const char* key : {"host", "port"})
    if (source.contains(QLatin1String(key)))
      server << QStringLiteral("%1 %2").arg(QLatin1String(key), db::quote_literal(source.value(QLatin1String(key))));
  bound.exec(QStringLiteral("CREATE EXTENSION postgres_fdw"));
  bound.exec(QStringLiteral("CREATE SERVER run FOREIGN DATA WRAPPER postgres_fdw OPTIONS (%1)").arg(server.join(u',')));
  bound.exec(QStringLiteral("CREATE USER MAPPING FOR CURRENT_USER SERVER run OPTIONS (user %1)")
               .arg(db::quote_literal(bound.exec(QStringLiteral("SELECT current_user")).text(0, 0))));
  bound.exec(QStringLiteral("CREATE SCHEMA run"));
  bound.exec(
    QStringLiteral("IMPORT FOREIGN SCHEMA public LIMIT TO (%1) FROM SERVER run INTO run").arg(month_tables().join(u',')));
}

// What the run did to a table's rows, each kind in a table of its own: the rows it added, those it
// changed (as it left them) and those it took away.
enum Kind { Added, Changed, Removed };
const char* const kKinds[] = {"added", "changed", "removed"};

struct TableWrites {
  QString table;
  int rows[3] = {};
};

TableWrites set_apart(db::Connection& bound, const QString& table)
{
  bound.exec(QStringLiteral("CREATE TABLE left_%1 AS SELECT * FROM run.%1").arg(table));
  bound.exec(QStringLiteral("CREATE TABLE added_%1 AS SELECT r.* FROM left_%1 r WHERE NOT EXISTS "
                            "(SELECT 1 FROM %1 t WHERE t.rowpos = r.rowpos)")
               .arg(table));
  bound.exec(QStringLiteral("CREATE TABLE changed_%1 AS SELECT r.* FROM left_%1 r JOIN %1 t ON t.rowpos = r.rowpos "
                            "WHERE ROW(r.*) IS DISTINCT FROM ROW(t.*)")
               .arg(table));
  bound.exec(QStringLiteral("CREATE TABLE removed_%1 AS SELECT t.rowpos FROM %1 t WHERE NOT EXISTS "
                            "(SELECT 1 FROM left_%1 r WHERE r.rowpos = t.rowpos)")
               .arg(table));
  bound.exec(QStringLiteral("DROP TABLE left_%1").arg(table));
  TableWrites w{table};
  for (int kind : {Added, Changed, Removed}) {
    const QString name = QStringLiteral("%1_%2").arg(QLatin1String(kKinds[kind]), table);
    bound.exec(QStringLiteral("VACUUM ANALYZE ") + name);
    w.rows[kind] = bound.exec(QStringLiteral("SELECT count(*) FROM ") + name).value(0, 0).toInt();
  }
  return w;
}

// "employee_leave 3900 added, 650 removed"
QString described(const TableWrites& w)
{
  QStringList counts;
  for (int kind : {Added, Changed, Removed})
    if (w.rows[kind] > 0)
      counts << QStringLiteral("%1 %2").arg(w.rows[kind]).arg(QLatin1String(kKinds[kind]));
  return w.table + u' ' + (counts.isEmpty() ? QStringLiteral("none") : counts.join(QStringLiteral(", ")));
}

// The statements that do to the table what the run did, one for each kind of change it made.
QStringList writes(db::Connection& bound, const TableWrites& w)
{
  const QStringList columns = db::catalog::column_names(bound, w.table);
  QStringList sets, values;
  for (const QString& c : columns)
    if (c != QLatin1String("rowpos")) {
      sets << c;
      values << QStringLiteral("c.") + c;
    }
  QStringList statements;
  if (w.rows[Removed] > 0)
    statements << QStringLiteral("DELETE FROM %1 WHERE rowpos IN (SELECT rowpos FROM removed_%1)").arg(w.table);
  if (w.rows[Changed] > 0)
    statements << QStringLiteral("UPDATE %1 t SET (%2) = ROW(%3) FROM changed_%1 c WHERE t.rowpos = c.rowpos")
                    .arg(w.table, sets.join(u','), values.join(u','));
  if (w.rows[Added] > 0)
    statements << QStringLiteral("INSERT INTO %1 (%2) SELECT %2 FROM added_%1").arg(w.table, columns.join(u','));
  return statements;
}

// A time of the day as minutes, for a time booked ("HH:MM"); none for "__:__" or blank.
QString minutes_of_day(const QString& column)
{
  return QStringLiteral("CASE WHEN trim(%1) NOT IN ('', '__:__') THEN substr(%1, 1, 2)::int * 60 + right(%1, 2)::int END")
    .arg(column);
}

// The month's inputs, each row and column read once by the server; each statement gives one row.
// A whole row is read as its text; the month's day rows, which are most of what is read, column by
// column, the times parsed.
QStringList reads()
{
  return {QStringLiteral("SELECT count(*), sum(length(m::text)) FROM employee_master m WHERE m.company = 1"),
          QStringLiteral("SELECT count(*), sum(length(c::text)) FROM employee_change c WHERE c.company = 1"),
          QStringLiteral("SELECT count(ecode), max(mth), count(lcode), sum(half), sum(%1), sum(%2) FROM employee_leave "
                         "WHERE company = 1 AND mth BETWEEN DATE '2024-04-01' AND DATE '2024-04-30'")
            .arg(minutes_of_day(QStringLiteral("intime")), minutes_of_day(QStringLiteral("outtime"))),
          QStringLiteral("SELECT count(*), sum(length(l::text)) FROM employee_loan l WHERE l.company = 1"),
          QStringLiteral("SELECT count(*), sum(length(c::text)) FROM employee_loan_cash c WHERE c.company = 1"),
          QStringLiteral("SELECT count(ecode), sum(loan) FROM employee_salary WHERE company = 1 AND loan <> 0 "
                         "AND mth < DATE '2024-04-01'"),
          QStringLiteral("SELECT count(*), sum(length(l::text)) FROM pay_leave_master l WHERE l.company = 1")};
}

} // namespace

WriteBound time_write_bound(db::Connection& bound, const char* conninfo, const QString& run_database)
{
  reach_run(bound, conninfo, run_database);
  QStringList written, statements;
  for (const QString& table : month_tables()) {
    const TableWrites w = set_apart(bound, table);
    written << described(w);
    statements << writes(bound, w);
    bound.exec(QStringLiteral("VACUUM ANALYZE ") + w.table);
  }
  WriteBound b;
  b.written = written.join(QStringLiteral("; "));
  QElapsedTimer t;
  t.start();
  db::Transaction tx(bound);
  for (const QString& s : reads())
    bound.exec(s);
  b.reads = static_cast<double>(t.nsecsElapsed()) / 1e9;
  for (const QString& s : std::as_const(statements))
    bound.exec(s);
  tx.commit();
  b.seconds = static_cast<double>(t.nsecsElapsed()) / 1e9 - b.reads;
  return b;
}

} // namespace bench
