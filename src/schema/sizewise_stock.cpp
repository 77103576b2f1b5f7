/*
 * Holds the text of a database function that reports stock per item and store, with one column per
 * listed pack size, and hands it out together with the function's name. The columns depend on rows
 * of the lookup table, so the function first builds its column list in a loop. It then opens a
 * cursor over the finished query and returns that cursor.
 */
#include "schema/sizewise_stock.h"

namespace schema {
namespace {

// Pack names enter the statement text through %L and %I, which quote them, while the two lists are
// bound as $1 and $2. Grouping by the upper-case name keeps 750ml and 750ML to one column. A row
// with mfd ' 750ml ', rcvd 10 and issue 4 adds 6 there; a pack without rows shows Null, and an
// empty company list selects no stock.
const char* const kProcedure = R"SQL(
CREATE FUNCTION inventorysizewisestockstatment(p_company_numbers varchar, p_categories text DEFAULT '')
RETURNS refcursor LANGUAGE plpgsql AS $f$
DECLARE
  result refcursor := 'inventorysizewisestockstatment';
  companies text[] := ARRAY(SELECT TRIM(x) FROM unnest(string_to_array(COALESCE(p_company_numbers, ''), ',')) x);
  categories text[] := ARRAY(SELECT TRIM(x) FROM unnest(string_to_array(COALESCE(p_categories, ''), ',')) x
                             WHERE TRIM(x) <> '');
  sizes text := '';
  pack record;
BEGIN
  FOR pack IN SELECT min(TRIM(abvr)) AS abvr FROM parameter
              WHERE type = 'Z' AND UPPER(TRIM(COALESCE(abvr, ''))) NOT IN ('', 'STORE', 'QOH')
              GROUP BY UPPER(TRIM(abvr)) ORDER BY min(code) LOOP
    sizes := sizes || format(', round(sum(qty) FILTER (WHERE size = %L), 2) AS %I', UPPER(pack.abvr), pack.abvr);
  END LOOP;
  OPEN result FOR EXECUTE
    'WITH packs AS (SELECT UPPER(TRIM(abvr)) AS size FROM parameter WHERE type = ''Z'' '
    'AND UPPER(TRIM(COALESCE(abvr, ''''))) NOT IN ('''', ''STORE'')), '
    'stock AS (SELECT CASE WHEN NULLIF(TRIM(s.gname), '''') IS NULL THEN s.item '
    'ELSE s.gname || COALESCE('' @'' || s.color, '''') END AS item, d.ofac, '
    'CASE WHEN UPPER(TRIM(s.mfd)) IN (SELECT size FROM packs) THEN UPPER(TRIM(s.mfd)) ELSE ''QOH'' END AS size, '
    '(COALESCE(d.rcvd, 0) - COALESCE(d.issue, 0))::numeric AS qty '
    'FROM stname s JOIN st_day d ON s.icode = d.icode '
    'WHERE LTRIM(d.company::text) = ANY ($1) AND (cardinality($2) = 0 OR s.itype = ANY ($2))) '
    'SELECT item, ofac, round(sum(qty) FILTER (WHERE size = ''QOH''), 2) AS "QOH"' || sizes ||
    ' FROM stock GROUP BY item, ofac ORDER BY item, ofac'
    USING companies, categories;
  RETURN result;
END $f$)SQL";

} // namespace

StoredProcedure sizewise_stock_procedure()
{
  return {QStringLiteral("inventorysizewisestockstatment"), QString::fromLatin1(kProcedure)};
}

} // namespace schema
