#include "schema/base_ddl.h"

#include "schema/derived_objects.h"
#include "schema/schema_steps.h"

#include <QStringList>

namespace schema {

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
  const QList<DerivedFailure> failures = run_derived_objects(conn, values.company);
  if (!failures.isEmpty())
    throw db::Error(QString(), failures.first().object + QStringLiteral(": ") + failures.first().message);
}

} // namespace schema
