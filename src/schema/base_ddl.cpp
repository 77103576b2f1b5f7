/*
 * Builds the base tables from the DDL texts, either whole or table by table. For a fresh database
 * the files run as they stand, then the schema steps and last the derived objects, each stage
 * resting on the one before. For an existing database the texts are cut into statements tagged
 * with their table, and those whose table the current schema lacks are run.
 */
#include "schema/base_ddl.h"

#include "schema/data_names.h"
#include "schema/derived_objects.h"
#include "schema/lock_wait.h"
#include "schema/schema_steps.h"

#include <QRegularExpression>
#include <QSet>
#include <QStringList>

namespace schema {
namespace {

// The table a base statement makes or indexes; empty for any other statement.
QString statement_table(const QString& sql)
{
  // Both patterns are anchored, so the statement must come trimmed. "CREATE INDEX IF NOT EXISTS ix
  // ON Ledger (vcdt)" gives "ledger", the table and not the index.
  static const QRegularExpression made[] = {
    QRegularExpression(QStringLiteral("^CREATE\\s+TABLE\\s+IF\\s+NOT\\s+EXISTS\\s+(\\w+)"),
                       QRegularExpression::CaseInsensitiveOption),
    QRegularExpression(QStringLiteral("^CREATE\\s+(?:UNIQUE\\s+)?INDEX\\s+IF\\s+NOT\\s+EXISTS\\s+\\w+\\s+ON\\s+(\\w+)"),
                       QRegularExpression::CaseInsensitiveOption),
  };
  for (const QRegularExpression& pattern : made)
    if (const QRegularExpressionMatch m = pattern.match(sql); m.hasMatch())
      return m.captured(1).toLower();
  return {};
}

} // namespace

QList<BaseStatement> base_statements()
{
  QList<BaseStatement> statements;
  for (const auto& [name, text] : base_ddl_files()) {
    QStringList lines;
    for (const QString& line : text.split(u'\n'))
      if (!line.trimmed().startsWith(QLatin1String("--")))
        lines << line;
    // Comment lines are dropped before this split: a semicolon inside one would cut a statement in
    // two.
    for (const QString& part : lines.join(u'\n').split(u';')) {
      const QString sql = part.trimmed();
      if (!sql.isEmpty())
        statements << BaseStatement{statement_table(sql), sql};
    }
  }
  return statements;
}

QStringList create_missing_base_tables(db::Connection& conn)
{
  const QList<BaseStatement> statements = base_statements();
  QStringList names;
  for (const BaseStatement& s : statements)
    if (!s.table.isEmpty() && !names.contains(s.table))
      names << s.table;
  // pg_class lists views and indexes too, so any relation of that name counts as found.
  const db::Result found = conn.exec(
    QStringLiteral("SELECT relname FROM pg_class WHERE relnamespace = current_schema()::regnamespace "
                   "AND relname = ANY ($1::text[])"),
    {text_array(names)});
  QSet<QString> existing;
  for (int row = 0; row < found.rows(); ++row)
    existing.insert(found.text(row, 0));
  QStringList made;
  run_bounded(conn, [&] {
    // The set of existing names is not updated as tables are made, so a new table's indexes still
    // run after it.
    for (const BaseStatement& s : statements)
      if (!s.table.isEmpty() && !existing.contains(s.table)) {
        conn.exec(s.sql);
        if (!made.contains(s.table))
          made << s.table;
      }
  });
  return made;
}

void run_base_ddl(db::Connection& conn, const QString& only)
{
  db::Transaction tx(conn);
  for (const auto& [name, text] : base_ddl_files())
    if (only.isEmpty() || name.contains(only))
      conn.exec_script(text);
  tx.commit();
}

void create_base_tables(db::Connection& conn)
{
  run_base_ddl(conn);
  // On a fresh database no step may fail, so all of them go in one script; one run of the steps
  // brings a database to the whole layout.
  const StepValues values;
  // SET LOCAL ends with its transaction, so it goes first in the same script as the steps.
  QStringList script{QStringLiteral("SET LOCAL client_min_messages = warning")};
  // A new database has no stock tables yet, so the per-store steps have nothing to do.
  for (const SchemaStep& step : schema_steps())
    if (step.sql)
      script << step.sql(values);
  {
    db::Transaction tx(conn);
    conn.exec_script(script.join(QStringLiteral(";\n")));
    tx.commit();
  }
  // Both transactions are committed by now: a failure here throws but leaves the tables in place.
  const QList<DerivedFailure> failures = run_derived_objects(conn, values.company);
  if (!failures.isEmpty())
    throw db::Error(QString(), failures.first().object + QStringLiteral(": ") + failures.first().message);
}

} // namespace schema
