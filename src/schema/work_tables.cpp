#include "schema/work_tables.h"

#include "common/app_context.h"
#include "schema/lock_wait.h"
#include "schema/schema_log.h"

namespace schema {

namespace {

// The noted work tables that may go: plain tables made before today whose maker's sign-in has
// ended. A sign-in without a log-out time is still going on, whatever its age, unless the same
// user has signed in again since on the same computer: a program that crashed writes no log-out
// time. Another computer's later sign-in proves nothing, as a user may work on two at once; rows
// of warnings the user passed over ("WARNING IGNORED") are no sign-ins.
const char* const kStale =
  "SELECT d.name FROM work_table_dates d "
  "JOIN pg_class c ON c.relname = d.name AND c.relnamespace = current_schema()::regnamespace "
  "AND c.relkind IN ('r', 'p') "
  "WHERE d.created < $1 AND NOT EXISTS (SELECT 1 FROM system_log s "
  "WHERE upper(trim(s.suser)) = upper(trim(COALESCE(d.maker, ''))) AND s.li = d.stamp "
  "AND COALESCE(trim(s.lo), '') = '' AND NOT EXISTS (SELECT 1 FROM system_log l "
  "WHERE l.rowpos > s.rowpos AND upper(trim(l.suser)) = upper(trim(s.suser)) "
  "AND upper(trim(COALESCE(l.ecomputer, ''))) = upper(trim(COALESCE(s.ecomputer, ''))) "
  "AND l.li IS DISTINCT FROM 'WARNING IGNORED')) "
  "ORDER BY d.name";

QString quoted_name(const QString& name) { return u'"' + QString(name).replace(u'"', QStringLiteral("\"\"")) + u'"'; }

} // namespace

QStringList remove_temp_tables(db::Connection& conn, const QDate& today)
{
  QStringList failures;
  try {
    // Notes of tables that no longer exist would otherwise date a later table of the same name.
    conn.exec(QStringLiteral("DELETE FROM work_table_dates d WHERE NOT EXISTS (SELECT 1 FROM pg_class c "
                             "WHERE c.relnamespace = current_schema()::regnamespace AND c.relname = d.name)"));
    const db::Result stale = conn.exec(QString::fromLatin1(kStale), {Value(today)});
    for (int row = 0; row < stale.rows(); ++row) {
      const QString name = stale.text(row, 0);
      try {
        run_bounded(conn, [&] {
          conn.exec(QStringLiteral("DROP TABLE ") + quoted_name(name));
          conn.exec(QStringLiteral("DELETE FROM work_table_dates WHERE name = $1"), {Value(name)});
        });
      } catch (const db::Error& e) {
        if (e.connection_lost())
          throw;
        failures << name + QStringLiteral(": ") + e.message();
        qCWarning(lcSchema).noquote() << "work table" << name << "not removed:" << e.message();
      }
    }
  } catch (const db::Error& e) {
    if (e.connection_lost())
      throw;
    failures << e.message();
    qCWarning(lcSchema).noquote() << "work tables not listed:" << e.message();
  }
  return failures;
}

QStringList RemoveTempTables(AppContext& ctx)
{
  return remove_temp_tables(ctx.CS_BRIMVALETTA, ctx.clock->today());
}

} // namespace schema
