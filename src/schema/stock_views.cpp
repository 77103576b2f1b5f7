// The daily stock movement views over the opening stock and every store's stock table of every
// year, and an item's balance at a date. They name each stock table, so every run makes them again
// (a new store or year adds its table).
#include "schema/bottle_kind_codes.h"
#include "schema/derived_objects.h"
#include "schema/stock_line_functions.h"

namespace schema {
namespace {

// How one view of the family differs from the plain daily view. Both of its selects read their
// table under the alias s.
struct Variant {
  const char* name;
  int number;
  const char* after_company;  // columns placed after COMPANY
  const char* join;           // tables joined to the line or opening row
  const char* group;          // grouping besides company, store, item and day
  const char* store_tail;     // the variant's last columns, on store rows
  const char* store_group;
  const char* opening_tail;   // the same on opening rows
  const char* opening_group;
  bool bottling;              // with the bottling documents as stores of their own
  bool batches = false;       // store rows end in the line's batch, expiry and month of make
};

const char* const kItemColumns =
  ", i.item, i.itype, i.unit, i.purc_rate, i.mrp, i.barcode, i.bin, i.tarrif, i.rol, i.roq";

const Variant kVariants[] = {
  {.name = "st_day",
   .number = 106,
   .after_company = "",
   .join = "",
   .group = "",
   .store_tail = "",
   .store_group = "",
   .opening_tail = "",
   .opening_group = "",
   .bottling = true},
  {.name = "st_day_batch",
   .number = 107,
   .after_company = "",
   .join = "",
   .group = "",
   .store_tail = "",
   .store_group = ", s.batch, s.expiry, s.mfddt",
   .opening_tail = ", s.batch::varchar, s.expiry::timestamp, '19900101'::timestamp AS mfddt",
   .opening_group = ", s.batch, s.expiry",
   .bottling = false,
   .batches = true},
  {.name = "st_day_tran",
   .number = 108,
   .after_company = "",
   .join = "",
   .group = "",
   .store_tail = ", s.tp",
   .store_group = ", s.tp",
   .opening_tail = ", 'Op.Bal'::varchar AS tp",
   .opening_group = "",
   .bottling = false},
  {.name = "st_day_grp_stat",
   .number = 109,
   .after_company = kItemColumns,
   .join = " JOIN stname i ON i.icode = s.icode",
   .group = kItemColumns,
   .store_tail = "",
   .store_group = ", s.inout",
   .opening_tail = "",
   .opening_group = "",
   .bottling = false},
};

// The day's columns of a row of alias s whose day is `day`.
QString day_columns(const QString& day)
{
  return QStringLiteral("s.ofac, s.icode, s.%1 AS chdate, to_char(s.%1, 'Mon') AS mth, "
                        "extract(year FROM s.%1)::integer AS year")
    .arg(day);
}

QString opening_select(const Variant& v)
{
  return QStringLiteral("SELECT s.company%1, %2, sum(COALESCE(s.rcvd, 0)) AS rcvd, sum(COALESCE(s.rcvdval, 0)) AS rcvdval, "
                        "0::numeric AS issue, 0::numeric AS issueval, 0::numeric AS saleval, s.opbal::integer AS opbal%3 "
                        "FROM st_day_opbal s%4 WHERE s.opbal = 1 "
                        "GROUP BY s.company, s.ofac, s.icode, s.chdate, s.opbal%5%6")
    .arg(QLatin1String(v.after_company), day_columns(QStringLiteral("chdate")), QLatin1String(v.opening_tail),
         QLatin1String(v.join), QLatin1String(v.group), QLatin1String(v.opening_group));
}

// One stock table's lines with the columns the store rows of the views read, and the table's
// position, so that each table's lines are still grouped apart. A select this plain lets the server
// fold it into the union and leave out, as it plans, the tables whose check of their year rules
// out the days a question asks about; the lines are valued once over the union.
QString store_lines(const QString& table, const QString& position)
{
  return QStringLiteral("SELECT %1 AS src, s.company, s.ofac, s.icode, s.chdate, s.inout, s.tp, s.batch, s.expiry, "
                        "s.mfddt, %2 FROM %3 s")
    .arg(position, stock_line_columns(QStringLiteral("s")), table.toLower());
}

// The batch columns of ST_DAY_BATCH's store rows.
QString batch_columns()
{
  return QStringLiteral(", s.batch::varchar, %1::timestamp AS expiry, %2::timestamp AS mfddt")
    .arg(stock_line_batch_date(QStringLiteral("s"), QStringLiteral("expiry")),
         stock_line_batch_date(QStringLiteral("s"), QStringLiteral("mfddt")));
}

// The lines of every table are grouped per table, day and item, each counted as it moves the stock
// (stock_movement_factor). A line's quantity and values are worked out once (OFFSET 0 keeps the
// server from writing the long formulas into each sum that reads them, where each would be worked
// out again).
QString store_select(const Variant& v, const QStringList& lines)
{
  const QString in = stock_movement_factor(StockMovement::Received, QStringLiteral("s"));
  const QString issue = stock_movement_factor(StockMovement::Issued, QStringLiteral("s"));
  const QString tail = QString::fromLatin1(v.store_tail) + (v.batches ? batch_columns() : QString());
  return QStringLiteral(
           "SELECT s.company%1, %2, sum(CASE WHEN %3 = 1 THEN v.qty ELSE 0 END) AS rcvd, "
           "sum(CASE WHEN %3 = 1 THEN v.val ELSE 0 END) AS rcvdval, sum(%4 * v.qty) AS issue, sum(%4 * v.val) AS issueval, "
           "sum(%4 * v.sale) AS saleval, 0 AS opbal%5 FROM (%6) s%7 "
           "CROSS JOIN LATERAL (SELECT %8 AS qty, %9 AS val, %10 AS sale OFFSET 0) v "
           "GROUP BY s.src, s.company, s.ofac, s.icode, s.chdate%11%12")
    .arg(QLatin1String(v.after_company), day_columns(QStringLiteral("chdate")), in, issue, tail,
         lines.join(QStringLiteral(" UNION ALL ")), QLatin1String(v.join),
         stock_line_call(StockLineFunction::NetQtyFree, QStringLiteral("s")),
         stock_line_call(StockLineFunction::LineValue, QStringLiteral("s")))
    .arg(stock_line_call(StockLineFunction::SaleValue, QStringLiteral("s")), QLatin1String(v.group),
         QLatin1String(v.store_group));
}

// The bottling documents as stock rows: a store per stock category ("BOTTLE-" + type), the product
// as the item, cases with the loose bottles as parts of a case.
QString bottling_select()
{
  const QString in = bottle_kinds::kInward.sql_list();
  const QString out = bottle_kinds::kOutward.sql_list();
  const QString cases = QStringLiteral("brim_cases(s.complete, s.bottle, s.pack)");
  const QString value = QStringLiteral("(COALESCE(s.filledamt, 0) + COALESCE(s.cstamt, 0) + COALESCE(s.lstamt, 0) "
                                       "+ COALESCE(s.othertaxamt, 0) + COALESCE(s.taxcessamt, 0))");
  return QStringLiteral(
           "SELECT s.company, ('BOTTLE-' || s.type)::varchar AS ofac, s.id AS icode, s.edt AS chdate, "
           "to_char(s.edt, 'Mon') AS mth, extract(year FROM s.edt)::integer AS year, "
           "sum(CASE WHEN s.fill_empty IN (%1) THEN %3 ELSE 0 END), sum(CASE WHEN s.fill_empty IN (%1) THEN %4 ELSE 0 END), "
           "sum(CASE WHEN s.fill_empty IN (%2) THEN %3 ELSE 0 END), sum(CASE WHEN s.fill_empty IN (%2) THEN %4 ELSE 0 END), "
           "sum(CASE WHEN s.fill_empty IN (%2) THEN %4 ELSE 0 END), 0 FROM bottle s "
           "WHERE s.fill_empty IN (%1, %2) GROUP BY s.company, 'BOTTLE-' || s.type, s.id, s.edt")
    .arg(in, out, cases, value);
}

QString stock_view(DerivedContext& dc, const Variant& v)
{
  QStringList parts{opening_select(v)};
  QStringList lines;
  for (const StockTable& table : existing_stock_tables(dc))
    lines << store_lines(table.name, QString::number(lines.size()));
  if (!lines.isEmpty())
    parts << store_select(v, lines);
  if (v.bottling)
    parts << bottling_select();
  return QStringLiteral("CREATE VIEW %1 AS ").arg(QLatin1String(v.name)) + parts.join(QStringLiteral(" UNION ALL "));
}

// An item's balance at a day (a yyyyMMdd text): per unexpired batch with stock, soonest expiry
// first, or for the whole item. The quantity to add back is the caller's own document's, being
// changed; in batch mode it belongs to the named batch only. A batch's rate is its received value
// over its received quantity. Item mode leaves BATCH and EXPIRY empty.
//
// The question is asked of the rows of ST_DAY_BATCH or ST_DAY, but of the store's own tables only
// (a line is kept in the table of its store and year), and of those only the years that begin by
// the day: a union of every store's every year costs the server more to plan than to answer. A
// table without the check of its year (one the upgrade reports) is read whatever its year.
// @MOVEMENTS@ in a query stands for the rows, @LINES@ in a store select for the tables' lines,
// $table$ and $src$ in a table's lines for its name and position.
//
// Planning the question costs more than answering it (the stock tables have many indexes), and a
// stock document asks it for every line: so each question is prepared once in the session, under a
// name made from its text, and later calls with the same tables only run its plan, the generic one
// made for any values (given as quoted literals). The session keeps the sixteen latest questions;
// the server plans a question again when one of its tables has changed. The questions cast every
// column to the function's type, as a prepared question may not change the types of its result.
const char* const kItemBalance = R"SQL(
CREATE FUNCTION st_day_itm_bal(p_company integer, p_ofac varchar, p_icode varchar, p_date varchar,
  p_add_back_qty numeric DEFAULT 0, p_batch integer DEFAULT 0, p_add_back_batch varchar DEFAULT '')
RETURNS TABLE (batch varchar, expiry timestamp, balqty numeric, rate numeric, balval numeric, unit varchar,
  ruom varchar, rcfact varchar)
LANGUAGE plpgsql SET plan_cache_mode = force_generic_plan AS $f$
DECLARE
  lines text;
  movements text;
  store_rows text;
  question text;
  plan_name text;
  old_plan text;
BEGIN
  SELECT string_agg(replace(replace(@TABLE_LINES@, '$table$', quote_ident(t.name)), '$src$', t.n::text), ' UNION ALL '
    ORDER BY t.n) INTO lines
  FROM (SELECT y.name, y.year_from, row_number() OVER (ORDER BY y.year_from, y.year_to) AS n
    FROM (SELECT DISTINCT lower('sc' || upper(trim(p_ofac)) || extract(year FROM f.year_from)::integer || '_'
        || extract(year FROM f.year_to)::integer) AS name, f.year_from, f.year_to
      FROM financial_year f WHERE f.company = p_company AND f.year_from IS NOT NULL AND f.year_to IS NOT NULL) y) t
  WHERE EXISTS (SELECT 1 FROM parameter p WHERE p.type = 'F' AND upper(trim(p.abvr)) = upper(trim(p_ofac)))
    AND to_regclass(quote_ident(t.name)) IS NOT NULL
    AND (t.year_from <= p_date::date OR NOT EXISTS (SELECT 1 FROM pg_constraint c
      WHERE c.conrelid = to_regclass(quote_ident(t.name)) AND c.conname = t.name || '_in_year'));
  IF p_batch = 1 THEN
    movements := @BATCH_OPENING@;
    store_rows := @BATCH_STORE@;
    question := @BATCH_QUESTION@;
  ELSE
    movements := @DAY_OPENING@;
    store_rows := @DAY_STORE@;
    question := @ITEM_QUESTION@;
    IF p_ofac LIKE 'BOTTLE-%' THEN
      movements := movements || ' UNION ALL ' || @BOTTLING@;
    END IF;
  END IF;
  IF lines IS NOT NULL THEN
    movements := movements || ' UNION ALL ' || replace(store_rows, '@LINES@', lines);
  END IF;
  question := replace(question, '@MOVEMENTS@', movements);
  plan_name := 'st_day_itm_bal_' || md5(question);
  IF NOT EXISTS (SELECT 1 FROM pg_prepared_statements s WHERE s.name = plan_name) THEN
    FOR old_plan IN SELECT s.name FROM pg_prepared_statements s WHERE s.name LIKE 'st\_day\_itm\_bal\_%'
      ORDER BY s.prepare_time DESC OFFSET 15 LOOP
      EXECUTE format('DEALLOCATE %I', old_plan);
    END LOOP;
    EXECUTE format('PREPARE %I(integer, varchar, varchar, varchar, numeric, varchar) AS ', plan_name) || question;
  END IF;
  RETURN QUERY EXECUTE format('EXECUTE %I(%L, %L, %L, %L, %L, %L)', plan_name, p_company, p_ofac, p_icode, p_date,
    p_add_back_qty, p_add_back_batch);
END
$f$)SQL";

// The batch mode's question of the rows of ST_DAY_BATCH ($1 to $6: company, store, item, day,
// quantity and batch added back).
const char* const kBatchQuestion = R"SQL(SELECT * FROM (
  SELECT d.batch::varchar AS batch, d.expiry::timestamp AS expiry,
    (COALESCE(sum(d.rcvd - d.issue), 0) + CASE WHEN d.batch = $6 THEN COALESCE($5, 0) ELSE 0 END)::numeric AS balqty,
    round((sum(d.rcvdval) FILTER (WHERE d.rcvd <> 0) / NULLIF(sum(d.rcvd) FILTER (WHERE d.rcvd <> 0), 0))::numeric, 4) AS rate,
    sum(d.rcvdval - d.issueval)::numeric AS balval, i.unit::varchar AS unit, split_part(i.ruom, '=', 1)::varchar AS ruom,
    left(split_part(split_part(i.ruom, '=', 2), '(', 1), 10)::varchar AS rcfact
  FROM (@MOVEMENTS@) d JOIN stname i ON i.icode = d.icode
  WHERE d.company = $1 AND d.ofac = $2 AND d.icode = $3 AND d.chdate <= $4::date AND d.expiry >= $4::date
    AND (COALESCE(d.batch, '') <> '' OR d.batch = $6)
  GROUP BY d.batch, d.expiry, i.unit, i.ruom) b
WHERE b.balqty > 0
ORDER BY 2 NULLS LAST)SQL";

// The item mode's question of the rows of ST_DAY.
const char* const kItemQuestion = R"SQL(SELECT NULL::varchar, NULL::timestamp, q.balqty::numeric,
  (CASE WHEN q.balqty = 0 THEN 0 ELSE q.balval / q.balqty END)::numeric, q.balval::numeric, q.unit, q.ruom, q.rcfact
FROM (
  SELECT sum(d.rcvd) - COALESCE(sum(d.issue) FILTER (WHERE d.opbal <> 1), 0) + COALESCE($5, 0) AS balqty,
    sum(d.rcvdval) - COALESCE(sum(d.issueval) FILTER (WHERE d.opbal <> 1), 0) AS balval, i.unit::varchar AS unit,
    split_part(i.ruom, '=', 1)::varchar AS ruom, left(split_part(split_part(i.ruom, '=', 2), '(', 1), 10)::varchar AS rcfact
  FROM (@MOVEMENTS@) d JOIN stname i ON i.icode = d.icode
  WHERE d.company = $1 AND d.ofac = $2 AND d.icode = $3 AND (d.chdate <= $4::date OR d.opbal = 1)
  GROUP BY i.unit, i.ruom) q
WHERE q.balqty > 0)SQL";

QString item_balance_function()
{
  const Variant& day = kVariants[0];    // ST_DAY
  const Variant& batch = kVariants[1];  // ST_DAY_BATCH
  const QString lines_mark = QStringLiteral("@LINES@");
  return QString::fromLatin1(kItemBalance)
    .replace(QStringLiteral("@TABLE_LINES@"), db::quote_literal(store_lines(QStringLiteral("$table$"), QStringLiteral("$src$"))))
    .replace(QStringLiteral("@BATCH_OPENING@"), db::quote_literal(opening_select(batch)))
    .replace(QStringLiteral("@BATCH_STORE@"), db::quote_literal(store_select(batch, {lines_mark})))
    .replace(QStringLiteral("@BATCH_QUESTION@"), db::quote_literal(QString::fromLatin1(kBatchQuestion)))
    .replace(QStringLiteral("@DAY_OPENING@"), db::quote_literal(opening_select(day)))
    .replace(QStringLiteral("@DAY_STORE@"), db::quote_literal(store_select(day, {lines_mark})))
    .replace(QStringLiteral("@ITEM_QUESTION@"), db::quote_literal(QString::fromLatin1(kItemQuestion)))
    .replace(QStringLiteral("@BOTTLING@"), db::quote_literal(bottling_select()));
}

} // namespace

QList<DerivedObject> stock_view_objects()
{
  QList<DerivedObject> objects;
  for (const Variant& v : kVariants) {
    const QString name = QString::fromLatin1(v.name);
    objects << fixed_object(v.number, DerivedObject::Kind::View, name.toUpper(),
                            [&v](DerivedContext& dc) { return stock_view(dc, v); });
  }
  objects << fixed_object(136, DerivedObject::Kind::Function, QStringLiteral("ST_DAY_ITM_BAL"),
                          [](DerivedContext&) { return item_balance_function(); });
  return objects;
}

} // namespace schema
