// The beverage route-sale routines of the wider suite. A route load is the load out ('L') and load
// in ('G') documents of a year (their series) and number; its sales are the route-sale lines ('M')
// whose challan reads year + "=>" + number. Quantities are in cases (a missing or zero pack counts
// one bottle a case). Captions callers read keep their spelling; other columns are plain names.
#include "schema/bottle_kind_codes.h"
#include "schema/stored_procedures.h"

#include <QRegularExpression>

namespace schema {
namespace {

// {route_loads} are the kinds of a route load's documents. {kind:b} is the kind of bottling line b,
// 'Empty' or 'Filled'. A line is filled unless it says it is empty: a line without a type still
// carries a liquid quantity and amount, and counting it as neither would leave its amounts without
// its cases. {vehicle:year,number} is the vehicle of
// that load out (one row, Null when there is none).
QString beverage_text(const char* text)
{
  static const QRegularExpression kind(QStringLiteral("\\{kind:(\\w+)\\}"));
  static const QRegularExpression vehicle(QStringLiteral("\\{vehicle:(\\w+),(\\w+)\\}"));
  return QString::fromLatin1(text)
    .replace(QLatin1String("{route_loads}"), bottle_kinds::kRouteLoads.sql_list())
    .replace(kind, QStringLiteral("CASE WHEN UPPER(TRIM(\\1.type)) = 'EMPTY' THEN 'Empty' ELSE 'Filled' END"))
    .replace(vehicle, QStringLiteral("(SELECT max(v.transport) AS transport, max(v.driver) AS driver, max(v.vehno) AS vehno, "
                                     "max(v.mode) AS mode FROM bottle v WHERE v.company = p_company "
                                     "AND v.fill_empty = 'L' AND v.series = \\1 AND v.sn = \\2)"));
}

// What is left on the vehicle: the load out counts in, the load in and the sales count out. Each
// line counts in cases of its own pack (the product's when the line has none); the sum is shown in
// cases and as whole cases and loose bottles of the product's pack. The vehicle is the load out's.
// The kind asked for is read by its first letter, so callers may pass 'E' or 'Empty', 'A' or 'All'.
const char* const kRouteStock = R"SQL(
CREATE FUNCTION beverageroutesaleqoh(p_company integer, p_fy varchar, p_load integer, p_kind varchar DEFAULT 'F')
RETURNS TABLE (type varchar, "Product" varchar, "QOH" numeric, icode varchar, cs numeric, bs numeric, ss numeric,
  pack numeric, empty_return smallint, transport varchar, driver varchar, vehno varchar, mode varchar)
LANGUAGE sql STABLE AS $f$
WITH lines AS (
  SELECT b.*, CASE WHEN b.fill_empty = 'L' THEN 1 ELSE -1 END AS sign FROM bottle b
  WHERE b.company = p_company
    AND ((b.fill_empty IN ({route_loads}) AND b.series = p_fy AND b.sn = p_load)
         OR (b.fill_empty = 'M' AND b.chno = p_fy || '=>' || p_load))),
vehicle AS {vehicle:p_fy,p_load},
stock AS (
  SELECT {kind:l} AS type, l.prod, l.id, m.empty_return, COALESCE(NULLIF(m.pack, 0), max(c.pack), 1) AS pack,
    sum(l.sign * brim_cases(c.complete, c.bottle, c.pack)) AS cases, sum(l.sign * COALESCE(l.shell, 0)) AS shells
  FROM lines l JOIN bottle_master m ON m.company = l.company AND m.id = l.id AND m.qty = l.qty
    CROSS JOIN LATERAL (SELECT l.complete, l.bottle, COALESCE(NULLIF(l.pack, 0), NULLIF(m.pack, 0)) AS pack) c
  WHERE CASE UPPER(left(COALESCE(p_kind, 'F'), 1))
          WHEN 'A' THEN true
          WHEN 'E' THEN {kind:l} = 'Empty'
          WHEN 'F' THEN {kind:l} = 'Filled'
          ELSE false END
  GROUP BY 1, l.prod, l.id, m.pack, m.empty_return)
SELECT s.type, s.prod, round(s.cases, 2), s.id, trunc(s.cases), round((s.cases - trunc(s.cases)) * s.pack),
  s.shells, s.pack, s.empty_return, v.transport, v.driver, v.vehno, v.mode
FROM stock s CROSS JOIN vehicle v
ORDER BY s.prod, s.type, s.id
$f$)SQL";

// The returnable products of a rate chart and store on a day, with their empty bottle and shell
// rates; with a load out's series and number, its vehicle too.
const char* const kReturnables = R"SQL(
CREATE FUNCTION beveragelistrgb(p_company integer, p_date timestamp, p_rate_for varchar, p_warehouse varchar,
  p_series varchar DEFAULT '', p_docno integer DEFAULT -1)
RETURNS TABLE (icode varchar, product varchar, bottlerate numeric, shellrate numeric, transport varchar,
  driver varchar, vehno varchar, mode varchar)
LANGUAGE sql STABLE AS $f$
SELECT r.id, r.prod, r.bottlerate, r.shellrate, v.transport, v.driver, v.vehno, v.mode
FROM dealer_rate r
  JOIN bottle_master m ON m.company = r.company AND m.id = r.id AND m.qty = r.qty
  LEFT JOIN {vehicle:p_series,p_docno} v ON COALESCE(p_series, '') <> ''
WHERE r.company = p_company AND r.code = p_rate_for AND r.type = p_warehouse
  AND p_date::date BETWEEN r.wef AND r.enddt AND m.empty_return = 1
ORDER BY r.prod, r.id
$f$)SQL";

// The route sale per party and product (or, for the salesman, his load out and load in), each
// party closed by its total row ('zTotal'), which alone carries the payments received against the
// load: cash, other modes, and the credit sale that they leave. A payment is the load's when it
// names the year, the load number and a series of the load's route sale: another series may use
// the same number. A load in counts negative, so the
// salesman's sale is what he took out less what he brought back.
const char* const kRouteSale = R"SQL(
CREATE FUNCTION beverageroutesaless(p_company integer, p_fy varchar, p_docno integer, p_only_saleman integer DEFAULT 0)
RETURNS TABLE (party varchar, product varchar, "Load Out" numeric, "Load In" numeric, "Sale" numeric,
  "Empty Cs" numeric, "Empty Ss" numeric, mrp numeric, "Liquid Rate" numeric, discount numeric, "GST %" numeric,
  "Cess %" numeric, "Empty Bs Rate" numeric, "Empty Ss Rate" numeric, "Liquid Amount" numeric,
  "Discount Amount" numeric, "GST Amount" numeric, "Cess Amount" numeric, "Empty Amount" numeric,
  "Total Amount" numeric, "Cash Received" numeric, "Other Payments" numeric, "Credit Sale" numeric, mcode varchar)
LANGUAGE sql STABLE AS $f$
WITH lines AS (
  SELECT b.party, b.prod, b.fill_empty, {kind:b} = 'Empty' AS is_empty,
    CASE WHEN b.fill_empty = 'G' THEN -1 ELSE 1 END AS sign,
    brim_cases(b.complete, b.bottle, b.pack) AS cases,
    COALESCE(b.shell, 0) AS shell, b.mrp, b.filledrate, b.discount,
    COALESCE(b.lst, 0) + COALESCE(b.cst, 0) + COALESCE(b.othertax, 0) AS gst_pcnt, b.taxcess, b.bottlerate,
    b.shellrate, COALESCE(b.filledamt, 0) AS liquid, COALESCE(b.discountam, 0) AS discount_amount,
    COALESCE(b.lstamt, 0) + COALESCE(b.cstamt, 0) + COALESCE(b.othertaxamt, 0) AS gst,
    COALESCE(b.taxcessamt, 0) AS cess, COALESCE(b.emptyamt, 0) AS empty_amount
  FROM bottle b
  WHERE b.company = p_company
    AND CASE WHEN COALESCE(p_only_saleman, 0) = 1
          THEN b.fill_empty IN ({route_loads}) AND b.series = p_fy AND b.sn = p_docno
          ELSE b.fill_empty = 'M' AND b.chno = p_fy || '=>' || p_docno END),
sums AS (
  SELECT party, GROUPING(prod) = 1 AS total, CASE WHEN GROUPING(prod) = 1 THEN 'zTotal' ELSE prod END AS product,
    COALESCE(sum(cases) FILTER (WHERE fill_empty = 'L' AND NOT is_empty), 0) AS load_out,
    COALESCE(sum(cases) FILTER (WHERE fill_empty = 'G' AND NOT is_empty), 0) AS load_in,
    COALESCE(sum(sign * cases) FILTER (WHERE NOT is_empty), 0) AS sale,
    COALESCE(sum(sign * cases) FILTER (WHERE is_empty), 0) AS empty_cs,
    COALESCE(sum(sign * shell) FILTER (WHERE is_empty), 0) AS empty_ss,
    max(mrp) AS mrp, max(filledrate) AS filledrate, max(discount) AS discount, max(gst_pcnt) AS gst_pcnt,
    max(taxcess) AS taxcess, max(bottlerate) AS bottlerate, max(shellrate) AS shellrate,
    sum(sign * liquid) AS liquid, sum(sign * discount_amount) AS discount_amount, sum(sign * gst) AS gst,
    sum(sign * cess) AS cess, sum(sign * empty_amount) AS empty_amount
  FROM lines GROUP BY GROUPING SETS ((party, prod), (party))),
rows AS (
  SELECT s.*, s.liquid - s.discount_amount + s.gst + s.cess + s.empty_amount AS amount, p.cash, p.other
  FROM sums s
    LEFT JOIN LATERAL (
      SELECT COALESCE(sum(r.payment_amount) FILTER (WHERE UPPER(TRIM(r.payment_mode)) = 'CASH'), 0) AS cash,
        COALESCE(sum(r.payment_amount) FILTER (WHERE UPPER(TRIM(r.payment_mode)) IS DISTINCT FROM 'CASH'), 0) AS other
      FROM payment_record r
      WHERE r.company = p_company AND r.doc_fy = p_fy AND TRIM(r.doc_number) = p_docno::text
        AND r.mcode = s.party
        AND r.doc_series IN (SELECT m.series FROM bottle m
                             WHERE m.company = p_company AND m.fill_empty = 'M' AND m.chno = p_fy || '=>' || p_docno)
      ) p ON s.total)
SELECT brim_acname(r.party) AS party_name, r.product, round(r.load_out, 2),
  round(r.load_in, 2), round(r.sale, 2), round(r.empty_cs, 2), round(r.empty_ss, 2),
  CASE WHEN NOT r.total THEN r.mrp END, CASE WHEN NOT r.total THEN r.filledrate END,
  CASE WHEN NOT r.total THEN r.discount END, CASE WHEN NOT r.total THEN r.gst_pcnt END,
  CASE WHEN NOT r.total THEN r.taxcess END, CASE WHEN NOT r.total THEN r.bottlerate END,
  CASE WHEN NOT r.total THEN r.shellrate END, round(r.liquid, 2), round(r.discount_amount, 2), round(r.gst, 2),
  round(r.cess, 2), round(r.empty_amount, 2), round(r.amount, 2), round(r.cash, 2), round(r.other, 2),
  round(r.amount - r.cash - r.other, 2), r.party
FROM rows r ORDER BY 1, r.party, 2
$f$)SQL";

// A rate chart's products ready for an indent: no cases and the chart's filled value, or, with a
// load out's year and number, the filled cases of that load and their average filled rate.
const char* const kIndent = R"SQL(
CREATE FUNCTION beverageindent(p_company integer, p_date timestamp, p_rate_for varchar, p_warehouse varchar,
  p_fy varchar DEFAULT '', p_docno integer DEFAULT 0)
RETURNS TABLE (icode varchar, product varchar, cases numeric, flval numeric, mrp numeric, filledrate numeric,
  bottlerate numeric, shellrate numeric, pack numeric, empty_return smallint)
LANGUAGE sql STABLE AS $f$
SELECT r.id, r.prod, round(COALESCE(l.cases, 0), 2), COALESCE(round(l.value, 2), r.flval), r.mrp, r.filledrate,
  r.bottlerate, r.shellrate, r.pack, m.empty_return
FROM dealer_rate r
  LEFT JOIN bottle_master m ON m.company = r.company AND m.id = r.id AND m.qty = r.qty
  LEFT JOIN LATERAL (
    SELECT sum(brim_cases(b.complete, b.bottle, b.pack)) AS cases,
      avg(b.filledrate) AS value
    FROM bottle b
    WHERE b.company = p_company AND b.fill_empty = 'L' AND b.series = p_fy AND b.sn = p_docno AND b.id = r.id
      AND b.qty = r.qty AND {kind:b} = 'Filled') l ON COALESCE(p_fy, '') <> ''
WHERE r.company = p_company AND r.code = p_rate_for AND r.type = p_warehouse
  AND p_date::date BETWEEN r.wef AND r.enddt
ORDER BY r.prod, r.id
$f$)SQL";

} // namespace

QList<StoredProcedure> beverage_procedures()
{
  return {
    {QStringLiteral("beverageroutesaleqoh"), beverage_text(kRouteStock)},
    {QStringLiteral("beveragelistrgb"), beverage_text(kReturnables)},
    {QStringLiteral("beverageroutesaless"), beverage_text(kRouteSale)},
    {QStringLiteral("beverageindent"), beverage_text(kIndent)},
  };
}

} // namespace schema
