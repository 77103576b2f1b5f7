#include "schema/schema_steps.h"

#include <algorithm>

namespace schema {

QList<SchemaStep> schema_steps()
{
  QList<SchemaStep> steps = company_table_steps();
  steps += payroll_table_steps();
  steps += store_table_steps();
  std::stable_sort(steps.begin(), steps.end(),
                   [](const SchemaStep& a, const SchemaStep& b) { return a.number < b.number; });
  return steps;
}

namespace step_sql {

QString add_columns(const QString& table, const QStringList& columns)
{
  QStringList names;
  QStringList adds;
  for (const QString& column : columns) {
    names << QStringLiteral("'%1'").arg(column.section(QLatin1Char(' '), 0, 0).toLower());
    adds << QStringLiteral("ADD COLUMN ") + column;
  }
  return QStringLiteral(
           "DO $step$ DECLARE found integer; BEGIN "
           "SELECT count(*) INTO found FROM pg_attribute "
           "WHERE attrelid = '%1'::regclass AND NOT attisdropped AND attname IN (%2); "
           "IF found = 0 THEN ALTER TABLE %1 %3; "
           "ELSIF found < %4 THEN RAISE EXCEPTION 'table %1 has only % of the columns %5', found; "
           "END IF; END $step$")
    .arg(table, names.join(QLatin1Char(',')), adds.join(QStringLiteral(", ")))
    .arg(columns.size())
    .arg(names.join(QLatin1Char(',')).remove(QLatin1Char('\'')));
}

namespace {

// A type as the catalogue spells it (format_type), so that a step can see that a column already
// has the type it would give it.
QString catalogue_type(const QString& type)
{
  QString spelled = type.trimmed().toLower();
  if (spelled.startsWith(QLatin1String("varchar")))
    spelled.replace(0, 7, QStringLiteral("character varying"));
  else if (spelled.startsWith(QLatin1String("timestamp")) && !spelled.contains(QLatin1String("time zone")))
    spelled += QStringLiteral(" without time zone");
  return spelled;
}

} // namespace

// Changing a column locks its whole table, and the lock waits for every workstation that has the
// table open in a transaction; so a column that already has the type is left alone.
QString alter_type(const QString& table, const QString& column, const QString& type)
{
  return QStringLiteral(
           "DO $step$ BEGIN "
           "IF (SELECT format_type(atttypid, atttypmod) FROM pg_attribute WHERE attrelid = '%1'::regclass "
           "AND attname = '%2' AND NOT attisdropped) IS DISTINCT FROM '%4' THEN "
           "ALTER TABLE %1 ALTER COLUMN %2 TYPE %3; END IF; END $step$")
    .arg(table, column, type, catalogue_type(type));
}

QString widen_text(const QString& table, const QString& column, int width)
{
  return QStringLiteral(
           "DO $step$ BEGIN "
           "IF NOT EXISTS (SELECT 1 FROM pg_attribute WHERE attrelid = '%1'::regclass AND attname = '%2' "
           "AND NOT attisdropped AND atttypid IN ('varchar'::regtype, 'text'::regtype) "
           "AND (atttypmod = -1 OR atttypmod - 4 >= %3)) THEN "
           "ALTER TABLE %1 ALTER COLUMN %2 TYPE varchar(%3); END IF; END $step$")
    .arg(table, column)
    .arg(width);
}

QString drop_column(const QString& table, const QString& column)
{
  return QStringLiteral(
           "DO $step$ BEGIN "
           "IF EXISTS (SELECT 1 FROM pg_attribute WHERE attrelid = '%1'::regclass AND attname = '%2' "
           "AND NOT attisdropped) THEN ALTER TABLE %1 DROP COLUMN %2; END IF; END $step$")
    .arg(table, column);
}

QString is_blank(const QString& column)
{
  return QStringLiteral("COALESCE(TRIM(%1),'')=''").arg(column);
}

} // namespace step_sql
} // namespace schema
