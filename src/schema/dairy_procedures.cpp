// The dairy routines of the wider suite: the milk yield of the herd and the subscription order
// sheet. Lists are bound values; the sheet's name comes from the caller and is checked before it
// names a table.
#include "schema/stored_procedures.h"

namespace schema {
namespace {

// The yield of the animals in milk between the dates (from the beginning when no from date is
// given), one row per animal, or one row per day of the one animal asked for.
const char* const kProduction = R"SQL(
CREATE FUNCTION dairyproduction(p_companies varchar, p_from date, p_to date, p_cattle varchar DEFAULT '')
RETURNS TABLE (cattlecode varchar, category varchar, type varchar, dated date, morning numeric, afternoon numeric,
  evening numeric)
LANGUAGE sql STABLE AS $f$
SELECT m.cattlecode, m.category, m.type, CASE WHEN COALESCE(p_cattle, '') <> '' THEN p.dated END,
  sum(COALESCE(p.morning, 0)), sum(COALESCE(p.afternoon, 0)), sum(COALESCE(p.evening, 0))
FROM dairy_production p JOIN dairy_master m ON m.cattlecode = p.cattlecode AND m.company = p.company
WHERE p.company::text IN (SELECT brim_list_items(p_companies)) AND m.isgivingmilk = 1 AND (p_from IS NULL OR p.dated >= p_from)
  AND p.dated <= p_to AND (COALESCE(p_cattle, '') = '' OR m.cattlecode = p_cattle)
GROUP BY 1, 2, 3, 4 ORDER BY 1, 4
$f$)SQL";

// The sheet is a table the caller reads afterwards by the name it gave, so the name must be a
// plain identifier, and a table of that name is replaced only when an earlier sheet made it (its
// comment says so): no name can drop or change a table of the books. The sheet has a column per
// subscription item of the stores (named by the item's code) and a row per account of the groups.
// The company list is taken as callers send it: items and accounts are the same for every company.
const char* const kSubscriptionOrder = R"SQL(
CREATE FUNCTION subscriptionorder(p_companies varchar, p_warehouses text, p_groups text, p_table_name varchar)
RETURNS void LANGUAGE plpgsql AS $f$
DECLARE
  v_warehouses text[] := ARRAY(SELECT brim_list_items(p_warehouses));
  v_groups text[] := ARRAY(SELECT brim_list_items(p_groups));
  v_table text := lower(TRIM(COALESCE(p_table_name, '')));
  v_mark text := 'subscription order sheet';
  v_columns text := '';
  v_item record;
BEGIN
  IF v_table !~ '^[a-z_][a-z0-9_]*$' OR octet_length(v_table) > 63
     OR v_table IN (SELECT word FROM pg_get_keywords() WHERE catcode <> 'U') THEN
    RAISE EXCEPTION 'A subscription order sheet cannot be named "%"', p_table_name;
  END IF;
  IF to_regclass(format('%I.%I', current_schema(), v_table)) IS NOT NULL THEN
    IF obj_description(format('%I.%I', current_schema(), v_table)::regclass, 'pg_class') IS DISTINCT FROM v_mark THEN
      RAISE EXCEPTION 'The table "%" exists and is not a subscription order sheet', v_table;
    END IF;
    EXECUTE format('DROP TABLE %I.%I', current_schema(), v_table);
  END IF;
  DROP TABLE IF EXISTS pg_temp.ttsucitem;
  CREATE TEMPORARY TABLE ttsucitem AS
    SELECT DISTINCT lower(TRIM(s.icode)) AS icode FROM stname s
    WHERE UPPER(TRIM(s.itemtype)) = 'SUBSCRIPTION' AND TRIM(COALESCE(s.icode, '')) <> ''
      AND EXISTS (SELECT 1 FROM unnest(v_warehouses) w WHERE strpos(s.wh, w) > 0);
  FOR v_item IN SELECT icode FROM ttsucitem ORDER BY icode LOOP
    v_columns := v_columns || format(', %I numeric DEFAULT 0', v_item.icode);
  END LOOP;
  EXECUTE format('CREATE TABLE %I.%I (mcode varchar(50), acname varchar(250)%s)', current_schema(), v_table, v_columns);
  EXECUTE format('COMMENT ON TABLE %I.%I IS %L', current_schema(), v_table, v_mark);
  EXECUTE format('INSERT INTO %I.%I (mcode, acname) SELECT a.mcode, a.acname FROM acname a '
                 'WHERE EXISTS (SELECT 1 FROM unnest($1) g WHERE strpos(a.control, g) > 0) ORDER BY a.acname, a.mcode',
                 current_schema(), v_table)
    USING v_groups;
END $f$)SQL";

} // namespace

QList<StoredProcedure> dairy_procedures()
{
  return {
    {QStringLiteral("dairyproduction"), QString::fromLatin1(kProduction)},
    {QStringLiteral("subscriptionorder"), QString::fromLatin1(kSubscriptionOrder)},
  };
}

} // namespace schema
