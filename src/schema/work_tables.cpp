#include "schema/work_tables.h"

#include "common/app_context.h"
#include "db/catalog.h"
#include "schema/lock_wait.h"
#include "schema/schema_log.h"

namespace schema {
void note_work_table(db::Connection& conn, const QString& name, const QDate& today)
{
  conn.exec(QStringLiteral("INSERT INTO work_table_dates (name, created) VALUES ($1, $2) "
                           "ON CONFLICT (name) DO NOTHING"),
            {Value(name.toLower()), Value(today.toString(Qt::ISODate))});
}

QStringList remove_temp_tables(db::Connection& conn, const QDate& today)
{
  QStringList failures;
  try {
    const QStringList kinds = {QStringLiteral("r"), QStringLiteral("p")};
    for (const QString& prefix : {QStringLiteral("tt%"), QStringLiteral("scsplit%")})
      for (const QString& table : db::catalog::relations_like(conn, kinds, prefix))
        note_work_table(conn, table, today);
    // Notes of tables that no longer exist would otherwise date a later table of the same name.
    conn.exec(QStringLiteral("DELETE FROM work_table_dates d WHERE NOT EXISTS (SELECT 1 FROM pg_class c "
                             "WHERE c.relnamespace = current_schema()::regnamespace AND c.relname = d.name "
                             "AND c.relkind IN ('r','p'))"));
    const db::Result stale = conn.exec(
      QStringLiteral("SELECT name FROM work_table_dates WHERE created < $1 ORDER BY name"),
      {Value(today.toString(Qt::ISODate))});
    for (int row = 0; row < stale.rows(); ++row) {
      const QString name = stale.text(row, 0);
      try {
        exec_bounded(conn, QStringLiteral("DROP TABLE \"%1\"").arg(QString(name).replace(QLatin1Char('"'), QStringLiteral("\"\""))));
        conn.exec(QStringLiteral("DELETE FROM work_table_dates WHERE name = $1"), {Value(name)});
      } catch (const db::Error& e) {
        failures << name + QStringLiteral(": ") + e.message();
        qCWarning(lcSchema).noquote() << "work table" << name << "not removed:" << e.message();
      }
    }
  } catch (const db::Error& e) {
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
