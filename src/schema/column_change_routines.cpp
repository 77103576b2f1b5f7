// Routines that add a column to every table (or to the tables whose names match a pattern), or change
// a column's type in every table that has it. The type text comes from the caller and goes into the
// DDL, so it must be one of the column types the program knows; each table is changed on its own,
// so that one that cannot change does not stop the others, and each table's outcome is returned;
// the views that read a column whose type changes are made again around the change.
// Only the owner of the database objects may run them.
#include "schema/derived_objects.h"

namespace schema {
namespace {

// The program's column types, in the forms callers write them, as the server's types.
const char* const kColumnType = R"SQL(
CREATE FUNCTION brim_column_type(p_type varchar) RETURNS text LANGUAGE plpgsql IMMUTABLE AS $f$
DECLARE
  t text := upper(regexp_replace(COALESCE(p_type, ''), '\s', '', 'g'));
  size text := substring(t FROM '^[A-Z]+\((\d{1,4}(,\d{1,2})?)\)$');
BEGIN
  IF t ~ '^N?VARCHAR\(\d{1,4}\)$' THEN RETURN 'varchar(' || size || ')';
  ELSIF t ~ '^N?CHAR\(\d{1,4}\)$' THEN RETURN 'char(' || size || ')';
  ELSIF t ~ '^(NUMERIC|DECIMAL)\(\d{1,2}(,\d{1,2})?\)$' THEN RETURN 'numeric(' || size || ')';
  ELSIF t IN ('NVARCHAR(MAX)', 'VARCHAR(MAX)', 'TEXT', 'NTEXT') THEN RETURN 'text';
  ELSIF t IN ('INT', 'INTEGER') THEN RETURN 'integer';
  ELSIF t IN ('SMALLINT', 'TINYINT', 'BIT') THEN RETURN 'smallint';
  ELSIF t = 'BIGINT' THEN RETURN 'bigint';
  ELSIF t IN ('FLOAT', 'REAL', 'MONEY', 'NUMERIC', 'DECIMAL') THEN RETURN 'numeric';
  ELSIF t = 'DATE' THEN RETURN 'date';
  ELSIF t IN ('DATETIME', 'SMALLDATETIME') THEN RETURN 'timestamp(0)';
  END IF;
  RAISE EXCEPTION 'The type "%" is not one a column can be given', p_type USING ERRCODE = '22023';
END $f$)SQL";

const char* const kColumnName = R"SQL(
CREATE FUNCTION brim_column_name(p_name varchar) RETURNS text LANGUAGE plpgsql IMMUTABLE AS $f$
BEGIN
  IF COALESCE(p_name, '') !~ '^[A-Za-z_][A-Za-z0-9_]*$' OR octet_length(p_name) > 63 THEN
    RAISE EXCEPTION 'The column name "%" is not a name a column can have', p_name USING ERRCODE = '42602';
  END IF;
  RETURN lower(p_name);
END $f$)SQL";

// One table's change in a block of its own: "done", or the server's message (also raised as a
// warning), and the other tables go on.
const char* const kChangeTable = R"SQL(
CREATE FUNCTION brim_change_table(p_table text, p_statement text) RETURNS text LANGUAGE plpgsql AS $f$
BEGIN
  EXECUTE p_statement;
  RETURN 'done';
EXCEPTION WHEN OTHERS THEN
  RAISE WARNING '%: %', p_table, SQLERRM;
  RETURN SQLERRM;
END $f$)SQL";

// A column's new type in one table. A view cannot keep reading a column whose type changes, so the
// views that read it, and the views that read those, are dropped around the change and made again
// from their own definitions, deepest first and then in the order they read each other.
const char* const kRetypeColumn = R"SQL(
CREATE FUNCTION brim_retype_column(p_table text, p_column text, p_type text) RETURNS void LANGUAGE plpgsql AS $f$
DECLARE
  v record;
  names text[] := '{}';
  definitions text[] := '{}';
BEGIN
  FOR v IN
    WITH RECURSIVE readers(view_oid, depth) AS (
      SELECT r.ev_class, 1 FROM pg_depend d JOIN pg_rewrite r ON r.oid = d.objid
      WHERE d.classid = 'pg_rewrite'::regclass AND d.refclassid = 'pg_class'::regclass
        AND d.refobjid = format('%I', p_table)::regclass AND r.ev_class <> d.refobjid
        AND (d.refobjsubid = 0 OR d.refobjsubid = (SELECT a.attnum FROM pg_attribute a
               WHERE a.attrelid = d.refobjid AND a.attname = p_column AND NOT a.attisdropped))
      UNION
      SELECT r.ev_class, readers.depth + 1 FROM readers
        JOIN pg_depend d ON d.refobjid = readers.view_oid AND d.classid = 'pg_rewrite'::regclass
          AND d.refclassid = 'pg_class'::regclass
        JOIN pg_rewrite r ON r.oid = d.objid
      WHERE r.ev_class <> readers.view_oid)
    SELECT format('%I.%I', n.nspname, c.relname) AS name, pg_get_viewdef(c.oid) AS definition
    FROM readers JOIN pg_class c ON c.oid = readers.view_oid JOIN pg_namespace n ON n.oid = c.relnamespace
    WHERE c.relkind = 'v' GROUP BY n.nspname, c.relname, c.oid ORDER BY max(readers.depth) DESC
  LOOP
    EXECUTE 'DROP VIEW ' || v.name;
    names := v.name || names;
    definitions := v.definition || definitions;
  END LOOP;
  EXECUTE format('ALTER TABLE %I ALTER COLUMN %I TYPE %s', p_table, p_column, p_type);
  FOR i IN 1 .. cardinality(names) LOOP
    EXECUTE 'CREATE VIEW ' || names[i] || ' AS ' || definitions[i];
  END LOOP;
END $f$)SQL";

const char* const kAddColumn = R"SQL(
CREATE FUNCTION add_column_all_tables(p_column_name varchar, p_data_type varchar, p_table_name_like varchar DEFAULT '')
RETURNS TABLE (table_name text, outcome text) LANGUAGE plpgsql AS $f$
DECLARE
  col text := brim_column_name(p_column_name);
  typ text := brim_column_type(p_data_type);
  t record;
BEGIN
  FOR t IN SELECT c.relname::text AS name FROM pg_class c
           WHERE c.relnamespace = current_schema()::regnamespace AND c.relkind IN ('r', 'p') AND NOT c.relispartition
             AND (COALESCE(p_table_name_like, '') = '' OR c.relname LIKE lower(p_table_name_like))
           ORDER BY c.relname LOOP
    table_name := t.name;
    outcome := brim_change_table(t.name, format('ALTER TABLE %I ADD %I %s', t.name, col, typ));
    RETURN NEXT;
  END LOOP;
END $f$)SQL";

const char* const kAlterColumn = R"SQL(
CREATE FUNCTION alter_column_all_tables(p_column_name varchar, p_data_type varchar)
RETURNS TABLE (table_name text, outcome text) LANGUAGE plpgsql AS $f$
DECLARE
  col text := brim_column_name(p_column_name);
  typ text := brim_column_type(p_data_type);
  t record;
BEGIN
  FOR t IN SELECT c.relname::text AS name FROM pg_class c JOIN pg_attribute a ON a.attrelid = c.oid
           WHERE c.relnamespace = current_schema()::regnamespace AND c.relkind IN ('r', 'p') AND NOT c.relispartition
             AND a.attname = col AND a.attnum > 0 AND NOT a.attisdropped
           ORDER BY c.relname LOOP
    table_name := t.name;
    -- Without a USING cast, so that a value that does not fit fails the table instead of being cut.
    outcome := brim_change_table(t.name, format('SELECT brim_retype_column(%L, %L, %L)', t.name, col, typ));
    RETURN NEXT;
  END LOOP;
END $f$)SQL";

DerivedObject owner_only(int number, const QString& name, const char* create, const char* arguments)
{
  const QString lower = name.toLower();
  return {number, DerivedObject::Kind::Function, name, QString(),
          [lower](DerivedContext&) { return QStringList{lower}; },
          [lower, create, arguments](DerivedContext&) {
            return QStringList{QString::fromLatin1(create),
                               QStringLiteral("REVOKE ALL ON FUNCTION %1(%2) FROM PUBLIC").arg(lower, QLatin1String(arguments))};
          }};
}

} // namespace

QList<DerivedObject> column_change_objects()
{
  return {
    fixed_object(kHelper, DerivedObject::Kind::Function, QStringLiteral("BRIM_COLUMN_TYPE"), kColumnType),
    fixed_object(kHelper, DerivedObject::Kind::Function, QStringLiteral("BRIM_COLUMN_NAME"), kColumnName),
    owner_only(kHelper, QStringLiteral("BRIM_CHANGE_TABLE"), kChangeTable, "text, text"),
    owner_only(kHelper, QStringLiteral("BRIM_RETYPE_COLUMN"), kRetypeColumn, "text, text, text"),
    owner_only(133, QStringLiteral("ADD_COLUMN_ALL_TABLES"), kAddColumn, "varchar, varchar, varchar"),
    owner_only(134, QStringLiteral("ALTER_COLUMN_ALL_TABLES"), kAlterColumn, "varchar, varchar"),
  };
}

} // namespace schema
