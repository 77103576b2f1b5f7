#include "schema/schema_steps.h"

#include <algorithm>

namespace schema {

QList<SchemaStep> schema_steps()
{
  QList<SchemaStep> steps = company_table_steps();
  steps += payroll_table_steps();
  steps += store_table_steps();
  steps += account_table_steps();
  std::stable_sort(steps.begin(), steps.end(),
                   [](const SchemaStep& a, const SchemaStep& b) { return a.number < b.number; });
  return steps;
}

namespace step_sql {

namespace {

QString add_columns_unless(const QString& table, const QStringList& columns, const QString& skip_condition)
{
  QStringList names;
  QStringList adds;
  for (const QString& column : columns) {
    names << QStringLiteral("'%1'").arg(column.section(QLatin1Char(' '), 0, 0).toLower());
    adds << QStringLiteral("ADD COLUMN ") + column;
  }
  return QStringLiteral(
           "DO $step$ DECLARE found integer; BEGIN %6"
           "SELECT count(*) INTO found FROM pg_attribute "
           "WHERE attrelid = '%1'::regclass AND NOT attisdropped AND attname IN (%2); "
           "IF found = 0 THEN ALTER TABLE %1 %3; "
           "ELSIF found < %4 THEN RAISE EXCEPTION 'table %1 has only % of the columns %5', found; "
           "END IF; END $step$")
    .arg(table, names.join(QLatin1Char(',')), adds.join(QStringLiteral(", ")))
    .arg(columns.size())
    .arg(names.join(QLatin1Char(',')).remove(QLatin1Char('\'')), skip_condition);
}

} // namespace

QString add_columns(const QString& table, const QStringList& columns)
{
  return add_columns_unless(table, columns, {});
}

QString add_columns_when_table(const QString& table, const QStringList& columns)
{
  return add_columns_unless(table, columns,
                            QStringLiteral("IF to_regclass('%1') IS NULL THEN RETURN; END IF; ").arg(table));
}

QString alter_type(const QString& table, const QString& column, const QString& type)
{
  return QStringLiteral("ALTER TABLE %1 ALTER COLUMN %2 TYPE %3").arg(table, column, type);
}

QString is_blank(const QString& column)
{
  return QStringLiteral("COALESCE(TRIM(%1),'')=''").arg(column);
}

} // namespace step_sql
} // namespace schema
