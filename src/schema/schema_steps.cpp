/*
 * Merges the upgrade steps of the table groups into one list and gives those groups the builders
 * for their steps. The step_sql functions only compose SQL text, and step_make wraps such text in
 * a SchemaStep, whose lambda hands it over when called. The column builders return DO blocks that
 * read pg_attribute first, so the server decides at run time whether a change is still due. Apart
 * from the adding builders, they need column names in lower case, as the catalogue keeps unquoted
 * ones.
 */
#include "schema/schema_steps.h"

#include <algorithm>

namespace schema {

QList<SchemaStep> schema_steps()
{
  QList<SchemaStep> steps = company_table_steps();
  steps += payroll_table_steps();
  steps += store_table_steps();
  steps += account_table_steps();
  steps += item_purchase_table_steps();
  steps += sales_table_steps();
  steps += bottling_transport_table_steps();
  // The sort is stable so that steps sharing a number keep the order in which their groups were
  // appended above.
  std::stable_sort(steps.begin(), steps.end(),
                   [](const SchemaStep& a, const SchemaStep& b) { return a.number < b.number; });
  return steps;
}

namespace step_sql {

namespace {

// Counts how many of the wanted columns exist: of three, 0 found adds all three in one ALTER, 3
// found does nothing, and 1 or 2 raises an exception. The skip condition is plpgsql placed before
// the count, so it can return early.
QString add_columns_unless(const QString& table, const QStringList& columns, const QString& skip_condition)
{
  QStringList names;
  QStringList adds;
  for (const QString& column : columns) {
    names << QStringLiteral("'%1'").arg(column.section(QLatin1Char(' '), 0, 0).toLower());
    adds << QStringLiteral("ADD COLUMN ") + column;
  }
  // Each arg call fills the lowest numbers left: %1 to %3, then %4, then %5 and %6. The bare % has
  // no digit after it and stays for RAISE to fill.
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
  // to_regclass gives NULL for a missing table, while the regclass cast in the count would raise
  // an error, so this test must come first.
  return add_columns_unless(table, columns,
                            QStringLiteral("IF to_regclass('%1') IS NULL THEN RETURN; END IF; ").arg(table));
}

namespace {

// A type as the catalogue spells it (format_type), so that a step can see that a column already
// has the type it would give it.
QString catalogue_type(const QString& type)
{
  // varchar(40) becomes character varying(40); types not handled here must already be in the
  // catalogue's spelling, integer rather than int, to compare as equal.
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
  // A missing column gives NULL, which is distinct from the wanted type, so the ALTER runs and
  // fails instead of passing unnoticed.
  return QStringLiteral(
           "DO $step$ BEGIN "
           "IF (SELECT format_type(atttypid, atttypmod) FROM pg_attribute WHERE attrelid = '%1'::regclass "
           "AND attname = '%2' AND NOT attisdropped) IS DISTINCT FROM '%4' THEN "
           "ALTER TABLE %1 ALTER COLUMN %2 TYPE %3; END IF; END $step$")
    .arg(table, column, type, catalogue_type(type));
}

QString widen_text(const QString& table, const QString& column, int width)
{
  // For varchar, atttypmod is the length plus 4, and -1 means no limit. With a width of 40,
  // varchar(50) holds 54 and stays, while varchar(30) holds 34 and is altered.
  return QStringLiteral(
           "DO $step$ BEGIN "
           "IF NOT EXISTS (SELECT 1 FROM pg_attribute WHERE attrelid = '%1'::regclass AND attname = '%2' "
           "AND NOT attisdropped AND atttypid IN ('varchar'::regtype, 'text'::regtype) "
           "AND (atttypmod = -1 OR atttypmod - 4 >= %3)) THEN "
           "ALTER TABLE %1 ALTER COLUMN %2 TYPE varchar(%3); END IF; END $step$")
    .arg(table, column)
    .arg(width);
}

QString number_as_text(const QString& table, const QString& column, int width)
{
  // 12.50 becomes '12.5' and 0 becomes NULL. The type test keeps a second run from applying
  // trim_scale to what is by then text.
  return QStringLiteral(
           "DO $step$ BEGIN "
           "IF (SELECT atttypid FROM pg_attribute WHERE attrelid = '%1'::regclass AND attname = '%2' "
           "AND NOT attisdropped) = 'numeric'::regtype THEN "
           "ALTER TABLE %1 ALTER COLUMN %2 TYPE varchar(%3) USING NULLIF(trim_scale(%2), 0)::text; END IF; END $step$")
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

QString rename_column(const QString& table, const QString& from, const QString& to)
{
  // When both names exist nothing is renamed, so neither column's data is touched.
  return QStringLiteral(
           "DO $step$ BEGIN "
           "IF EXISTS (SELECT 1 FROM pg_attribute WHERE attrelid = '%1'::regclass AND attname = '%2' AND NOT attisdropped) "
           "AND NOT EXISTS (SELECT 1 FROM pg_attribute WHERE attrelid = '%1'::regclass AND attname = '%3' "
           "AND NOT attisdropped) THEN ALTER TABLE %1 RENAME COLUMN %2 TO %3; END IF; END $step$")
    .arg(table, from, to);
}

QString is_blank(const QString& column)
{
  return QStringLiteral("COALESCE(TRIM(%1),'')=''").arg(column);
}

} // namespace step_sql

namespace step_make {

SchemaStep fixed(int number, SchemaStep::Kind kind, const QString& table, const QString& sql)
{
  // The lambda keeps its own copy of the text, so the step can outlive the caller's string.
  return {number, kind, table, [sql](const StepValues&) { return sql; }, {}};
}

SchemaStep add(int number, const QString& table, const QStringList& columns)
{
  return fixed(number, SchemaStep::Kind::Layout, table, step_sql::add_columns(table, columns));
}

SchemaStep widen(int number, const QString& table, const QString& column, int width)
{
  return fixed(number, SchemaStep::Kind::Layout, table, step_sql::widen_text(table, column, width));
}

SchemaStep fill(int number, const QString& table, const QString& sql)
{
  return fixed(number, SchemaStep::Kind::Fill, table, sql);
}

SchemaStep create(int number, const QString& table, const QString& columns)
{
  return fixed(number, SchemaStep::Kind::Layout, table,
               QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (%2)").arg(table, columns));
}

SchemaStep rename(int number, const QString& table, const QString& from, const QString& to)
{
  return fixed(number, SchemaStep::Kind::Layout, table, step_sql::rename_column(table, from, to));
}

SchemaStep fill_currency(int number, const QString& table)
{
  return {number, SchemaStep::Kind::Fill, table,
          [table](const StepValues& v) {
            // The currency is known only during the run, so the statement is built then. A blank
            // code makes the last condition false for each row.
            const QString code = db::quote_literal(v.currency.trimmed());
            return QStringLiteral("UPDATE %1 SET currency=%2 WHERE %3 AND %2<>''")
              .arg(table, code, step_sql::is_blank(QStringLiteral("currency")));
          },
          {}};
}

SchemaStep fill_rate(int number, const QString& table)
{
  return fill(number, table, QStringLiteral("UPDATE %1 SET currency_rate=1 WHERE COALESCE(currency_rate,0)=0").arg(table));
}

} // namespace step_make
} // namespace schema
