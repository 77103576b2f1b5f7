// The point-of-sale reports of the wider suite. A bill's lines come from two tables: the rent and
// shop bill lines (SC_RENT_BILL) and the bottling lines of the sale kinds, whose returns
// count negative, cases and loose bottles alike. A bill's number is its series followed by its
// number; a bottling line carries the bill's series and number itself. Callers read the columns by
// the captions their grids show, so those keep their spelling; the other columns are plain names.
//
// Every list and filter is a bound value. The pivots over payment modes and users name their
// columns by data, so those two routines return a cursor of their own name:
//   BEGIN; SELECT pos_collection('3', '20170501', '20170531'); FETCH ALL FROM pos_collection;
// A combination that selects nothing gives no rows.
#include "schema/bottle_kind_codes.h"
#include "schema/stored_procedures.h"

#include <QRegularExpression>

namespace schema {
namespace {

// Every bill line in one shape: quantity in cases, basic amount (quantity times rate), discount,
// net (taxable) amount, GST rate and amount, overheads and the line's amount with tax. A bottling
// line's rate is its MRP; its GST is SGST, CGST, IGST and the cess (LST, CST, OTHERTAX, TAXCESS).
// A bottling line keeps its bill's series and number apart; a rent bill line keeps only their text.
const char* const kLines = R"SQL(
  SELECT r.company, r.billno, NULL::varchar AS series, NULL::integer AS number, r.billdt, r.icode,
    COALESCE((SELECT min(s.item) FROM stname s WHERE s.icode = r.icode), r.item) AS item,
    (SELECT min(s.itype) FROM stname s WHERE s.icode = r.icode) AS itype,
    COALESCE(r.qty, 0) AS qty, COALESCE(r.rate, 0) AS rate, COALESCE(r.qty, 0) * COALESCE(r.rate, 0) AS basic,
    COALESCE(r.discount, 0) AS discount, COALESCE(r.taxable, 0) AS net,
    COALESCE(r.cgstpcnt, 0) + COALESCE(r.sgstpcnt, 0) + COALESCE(r.igstpcnt, 0) AS gst_pcnt,
    COALESCE(r.cgstamt, 0) + COALESCE(r.sgstamt, 0) + COALESCE(r.igstamt, 0) AS gst,
    COALESCE(r.ovd_amt, 0) AS overhead, COALESCE(r.amount, 0) AS amount, r.mcode, r.euser
  FROM sc_rent_bill r
  UNION ALL
  SELECT b.company, b.series || b.sn, b.series, b.sn, b.edt, b.id, b.prod,
    (SELECT min(s.itype) FROM stname s WHERE s.icode = b.id),
    k.sign * brim_cases(b.complete, b.bottle, b.pack), COALESCE(b.mrp, 0),
    k.sign * COALESCE(b.filledamt, 0), k.sign * COALESCE(b.discountam, 0),
    k.sign * (COALESCE(b.filledamt, 0) - COALESCE(b.discountam, 0)),
    COALESCE(b.lst, 0) + COALESCE(b.cst, 0) + COALESCE(b.othertax, 0) + COALESCE(b.taxcess, 0),
    k.sign * t.gst, 0, k.sign * (COALESCE(b.filledamt, 0) - COALESCE(b.discountam, 0) + t.gst), b.party, b.euser
  FROM bottle b
    CROSS JOIN LATERAL (SELECT CASE WHEN b.fill_empty IN ({sale_returns}) THEN -1 ELSE 1 END AS sign) k
    CROSS JOIN LATERAL (SELECT COALESCE(b.lstamt, 0) + COALESCE(b.cstamt, 0) + COALESCE(b.othertaxamt, 0)
                                 + COALESCE(b.taxcessamt, 0) AS gst) t
  WHERE b.fill_empty IN ({sale_kinds}))SQL";

// The point-of-sale series of the company row.
const char* const kSeries = "(SELECT c.pos_series FROM brimvaletta c WHERE c.company = p_company ORDER BY c.rowpos LIMIT 1)";

// The extra charges (STBILL s) of bill header h: series and number are matched each on its own, as
// their joined text would take the charges of bill 2 of series "RSL/1" for those of "RSL/" 12.
const char* const kChargesOfBill =
  "s.company = \\1.company AND s.vctp = \\1.chseries AND s.vcno = \\1.chnumber AND s.vcdt = \\1.chdate";

// Bill line l of bill header h, the same way; a rent bill line, which keeps only the text of its
// bill's series and number, by that text.
const char* const kLineOfBill =
  "\\1.company = \\2.company AND \\1.billdt = \\2.chdate AND (\\1.series = \\2.chseries AND \\1.number = \\2.chnumber "
  "OR \\1.series IS NULL AND \\1.billno = \\2.chseries || \\2.chnumber)";

// The pivot's columns, one per key of the array: the sum of the value over the rows whose key
// column equals that element (passed to the statement as the numbered parameter), named by it.
const char* const kPivotColumns =
  "COALESCE((SELECT string_agg(format(', round(sum(\\1) FILTER (WHERE \\2 = ($\\3)[%s]), 2) AS %I', i, \\4[i]), '' "
  "ORDER BY i) FROM generate_subscripts(\\4, 1) i), '')";

// {lines} is the bill lines' query (its {sale_kinds} the bottling kinds sold, {sale_returns} those
// that count negative), {lines_literal} the same as a quoted text for a statement
// that a routine builds, {series} the company's point-of-sale series, {charges_of:h} the
// condition that STBILL row s is an extra charge of bill header h, {line_of:l,h} that bill line
// l is a line of bill header h, and {pivot:value,key,parameter,array} the pivot's column list.
QString pos_text(const char* text)
{
  static const QRegularExpression charges(QStringLiteral("\\{charges_of:(\\w+)\\}"));
  static const QRegularExpression line(QStringLiteral("\\{line_of:(\\w+),(\\w+)\\}"));
  static const QRegularExpression pivot(QStringLiteral("\\{pivot:(\\w+),(\\w+),(\\d+),(\\w+)\\}"));
  const QString lines = QString::fromLatin1(kLines)
                          .replace(QLatin1String("{sale_kinds}"), bottle_kinds::kPointOfSale.sql_list())
                          .replace(QLatin1String("{sale_returns}"), bottle_kinds::kSaleReturns.sql_list());
  return QString::fromLatin1(text)
    .replace(QLatin1String("{lines_literal}"), u'\'' + QString(lines).replace(u'\'', QLatin1String("''")) + u'\'')
    .replace(QLatin1String("{lines}"), lines)
    .replace(QLatin1String("{series}"), QLatin1String(kSeries))
    .replace(charges, QLatin1String(kChargesOfBill))
    .replace(line, QLatin1String(kLineOfBill))
    .replace(pivot, QLatin1String(kPivotColumns));
}

// The sale types counted are those of the company's control rows (COLLECTIONORDERTYPE, such as
// "SALE -> O,RETURN -> I"). Each bill counts once for its amount, and each of its payments in its
// own mode, so a bill paid two ways is neither counted twice nor shown in a mode it was not paid
// in; Credit is what the modes leave unpaid. Returns (INOUT other than 'O') count negative.
const char* const kCollection = R"SQL(
CREATE FUNCTION pos_collection(p_company varchar, p_from varchar, p_to varchar,
  p_warehouses text DEFAULT 'MAIN,BOTTLE')
RETURNS refcursor LANGUAGE plpgsql AS $f$
DECLARE
  result refcursor := 'pos_collection';
  v_company text := replace(COALESCE(p_company, ''), ' ', '');
  v_warehouses text[] := ARRAY(SELECT brim_list_items(p_warehouses));
  v_types text[] := ARRAY(SELECT UPPER(TRIM(x)) FROM bottle_control c,
                            unnest(string_to_array(COALESCE(c.collectionordertype, ''), ',')) x
                          WHERE replace(c.company::text, ' ', '') = v_company AND TRIM(x) <> '');
  v_modes text[];
  v_columns text;
BEGIN
  DROP TABLE IF EXISTS pg_temp.ttposcoll;
  CREATE TEMPORARY TABLE ttposcoll AS
    SELECT DISTINCT TRIM(p.payment_mode) AS tp FROM payment_record p
    WHERE p.company::text = v_company AND p.doc_dt::date BETWEEN p_from::date AND p_to::date
      AND TRIM(COALESCE(p.payment_mode, '')) <> '';
  v_modes := ARRAY(SELECT tp FROM ttposcoll ORDER BY tp);
  v_columns := {pivot:paid,mode,5,v_modes};
  OPEN result FOR EXECUTE
    'WITH bills AS (SELECT h.company, h.chfy, h.chseries, h.chnumber, COALESCE(h.bildt, h.chdate) AS dt, '
    'COALESCE(h.euser, ''Ignore'') AS usr, COALESCE(h.esystem, ''Ignore'') AS sys, '
    'CASE WHEN h.inout = ''O'' THEN 1 ELSE -1 END AS sign, COALESCE(h.bamt, 0) AS bamt FROM scheader h '
    'WHERE h.company::text = $1 AND UPPER(TRIM(h.tp)) || '' -> '' || UPPER(TRIM(h.inout)) = ANY ($2) AND h.ofac = ANY ($3) '
    'AND COALESCE(h.bildt, h.chdate) BETWEEN $4[1] AND $4[2]), '
    'amounts AS (SELECT dt, usr, sys, sign * bamt AS amount, NULL::text AS mode, 0 AS paid FROM bills '
    'UNION ALL SELECT b.dt, b.usr, b.sys, 0, TRIM(p.payment_mode), b.sign * COALESCE(p.payment_amount, 0) '
    'FROM bills b JOIN payment_record p ON p.company = b.company AND p.doc_fy = b.chfy '
    'AND p.doc_series = b.chseries AND TRIM(p.doc_number) = b.chnumber::text) '
    'SELECT to_char(dt, ''DD Mon YYYY'') AS "Date", usr AS "User Name", '
    'CASE WHEN GROUPING(sys) = 1 THEN ''Total'' ELSE sys END AS "System", round(sum(amount), 2) AS "Amount"'
    || v_columns ||
    ', round(sum(amount) - COALESCE(sum(paid) FILTER (WHERE mode = ANY ($5)), 0), 2) AS "Credit" '
    'FROM amounts GROUP BY GROUPING SETS ((usr), (dt, usr, sys)) ORDER BY 3 DESC, dt NULLS FIRST, usr'
    USING v_company, v_types, v_warehouses, ARRAY[p_from::date, p_to::date], v_modes;
  RETURN result;
END $f$)SQL";

// One row per sale bill: its lines' sums, the extra charges of STBILL and the payment; what the
// cash and the card leave of the amount payable is the credit sale.
const char* const kBillSummary = R"SQL(
CREATE FUNCTION pos_billsummary(p_company integer, p_from timestamp, p_to timestamp)
RETURNS TABLE ("Date" date, "Bill Number" text, "Basic Amount" numeric, "Discount Amount" numeric,
  "Taxable Amount" numeric, "GST Amount" numeric, "Bill Amount" numeric, "Extra Charges" numeric,
  "Amount Payable" numeric, "Cash Amount" numeric, "Card Amount" numeric, "Credit Sale" numeric,
  "Customer Name" varchar, "Sold By" varchar)
LANGUAGE sql STABLE AS $f$
WITH lines AS ({lines}),
bills AS (
  SELECT h.chdate, h.chseries || h.chnumber AS billno, h.chnumber, h.party, h.euser,
    COALESCE(h.cashamount, 0) AS cash, COALESCE(h.cardamount, 0) AS card,
    COALESCE(l.basic, 0) AS basic, COALESCE(l.discount, 0) AS discount, COALESCE(l.net, 0) AS net,
    COALESCE(l.gst, 0) AS gst, COALESCE(l.amount, 0) AS amount, COALESCE(x.charges, 0) AS charges
  FROM scheader h
    LEFT JOIN LATERAL (SELECT sum(basic) AS basic, sum(discount) AS discount, sum(net) AS net, sum(gst) AS gst,
                         sum(amount) AS amount FROM lines
                       WHERE {line_of:lines,h}) l ON true
    LEFT JOIN LATERAL (SELECT sum(s.amt) AS charges FROM stbill s WHERE {charges_of:h}) x ON true
  WHERE h.company = p_company AND UPPER(TRIM(h.tp)) = 'SALE' AND h.chdate BETWEEN p_from::date AND p_to::date)
SELECT b.chdate, b.billno, round(b.basic, 2), round(b.discount, 2), round(b.net, 2), round(b.gst, 2),
  round(b.amount, 2), round(b.charges, 2), round(b.amount + b.charges, 2), round(b.cash, 0), round(b.card, 0),
  round(b.amount + b.charges - b.cash - b.card, 2),
  brim_acname(b.party), b.euser
FROM bills b ORDER BY b.chdate DESC, b.chnumber DESC
$f$)SQL";

// The lines of the period's point-of-sale bills and one line per extra charge (the charge's
// account as the item), each bill with its total row ('Total' in the date column) before its lines.
// Bills are ordered by number and then by date, so that two bills of one number (the numbers start
// again each year) keep their lines apart.
const char* const kBillDetail = R"SQL(
CREATE FUNCTION pos_billdetail(p_company integer, p_from timestamp, p_to timestamp)
RETURNS TABLE ("Date" text, "Bill Number" text, "Item" varchar, "Qty" numeric, "Basic Amount" numeric,
  "Discount Amount" numeric, "Net Amount" numeric, "GST %" numeric, "GST Amount" numeric, "Bill Amount" numeric,
  "Sale By" varchar)
LANGUAGE sql STABLE AS $f$
WITH lines AS ({lines}),
bills AS (
  SELECT h.company, h.chdate, h.chseries, h.chnumber, h.chseries || h.chnumber AS billno FROM scheader h
  WHERE h.company = p_company AND h.chseries = {series} AND h.chdate BETWEEN p_from::date AND p_to::date),
items AS (
  SELECT b.chdate, b.billno, b.chnumber, l.item, l.qty, l.basic, l.discount, l.net, l.gst_pcnt, l.gst, l.amount,
    l.euser
  FROM bills b JOIN lines l ON {line_of:l,b}
  UNION ALL
  SELECT b.chdate, b.billno, b.chnumber, a.acname, NULL, NULL, NULL, NULL, NULL, NULL, COALESCE(s.amt, 0), s.euser
  FROM bills b JOIN stbill s ON {charges_of:b}
    LEFT JOIN acname a ON a.mcode = s.mcode)
SELECT CASE WHEN GROUPING(item) = 1 THEN 'Total' ELSE to_char(chdate, 'DD Mon YYYY') END, billno, item,
  round(sum(qty), 2), round(sum(basic), 2), round(sum(discount), 2), round(sum(net), 2), gst_pcnt,
  round(sum(gst), 2), round(sum(amount), 2), euser
FROM items GROUP BY GROUPING SETS ((chdate, billno, chnumber), (chdate, billno, item, gst_pcnt, euser, chnumber))
ORDER BY chnumber DESC, chdate DESC, GROUPING(item) DESC, item, gst_pcnt, euser
$f$)SQL";

// The users are gathered per session, so two workstations asking at once never share them.
const char* const kUserItemSale = R"SQL(
CREATE FUNCTION pos_useritemsale(p_companies varchar, p_from varchar, p_to varchar, p_users text DEFAULT '')
RETURNS refcursor LANGUAGE plpgsql AS $f$
DECLARE
  result refcursor := 'pos_useritemsale';
  v_companies text[] := ARRAY(SELECT brim_list_items(p_companies));
  v_wanted text[] := ARRAY(SELECT brim_list_items(p_users));
  v_users text[];
  v_columns text;
BEGIN
  DROP TABLE IF EXISTS pg_temp.ttposusr;
  CREATE TEMPORARY TABLE ttposusr AS
    SELECT DISTINCT l.euser FROM ({lines}) l
    WHERE l.company::text = ANY (v_companies) AND l.billdt BETWEEN p_from::date AND p_to::date
      AND l.euser IS NOT NULL AND (cardinality(v_wanted) = 0 OR l.euser = ANY (v_wanted));
  v_users := ARRAY(SELECT euser FROM ttposusr ORDER BY euser);
  v_columns := {pivot:qty,euser,3,v_users};
  OPEN result FOR EXECUTE
    'SELECT item AS "Product"' || v_columns || ', round(sum(amount), 2) AS "Product Sale Amount" '
    'FROM (' || {lines_literal} || ') l WHERE l.company::text = ANY ($1) AND l.billdt BETWEEN $2[1] AND $2[2] '
    'AND l.euser = ANY ($3) GROUP BY item ORDER BY item'
    USING v_companies, ARRAY[p_from::date, p_to::date], v_users;
  RETURN result;
END $f$)SQL";

const char* const kItemDetail = R"SQL(
CREATE FUNCTION pos_itemdetail(p_company integer, p_category varchar, p_from timestamp, p_to timestamp)
RETURNS TABLE ("Item" varchar, quantity numeric, "Rate" numeric, "Basic Amount" numeric, "Discount Amount" numeric,
  "Net Amount" numeric, "GST %" numeric, "GST Amount" numeric, "Gross Amount" numeric)
LANGUAGE sql STABLE AS $f$
WITH lines AS ({lines})
SELECT item, round(sum(qty), 2), rate, round(sum(basic), 2), round(sum(discount), 2), round(sum(net), 2), gst_pcnt,
  round(sum(gst), 2), round(sum(amount), 2)
FROM lines
WHERE company = p_company AND billdt BETWEEN p_from::date AND p_to::date
  AND left(COALESCE(itype, ''), length(COALESCE(p_category, ''))) = COALESCE(p_category, '')
GROUP BY item, rate, gst_pcnt ORDER BY item, rate, gst_pcnt
$f$)SQL";

// Only sales count, returns negative, as in the item report: a category's sales are the sum of
// its items'.
const char* const kCategoryDetail = R"SQL(
CREATE FUNCTION pos_categorydetail(p_company integer, p_from timestamp, p_to timestamp)
RETURNS TABLE ("Category" varchar, quantity numeric, "Basic Amount" numeric, "Discount Amount" numeric,
  "Net Amount" numeric, "GST Amount" numeric, "Gross Amount" numeric)
LANGUAGE sql STABLE AS $f$
WITH lines AS ({lines})
SELECT c.description, round(sum(l.qty), 2), round(sum(l.basic), 2), round(sum(l.discount), 2), round(sum(l.net), 2),
  round(sum(l.gst), 2), round(sum(l.amount), 2)
FROM lines l JOIN st_item_category c ON c.bcd = l.itype
WHERE l.company = p_company AND l.billdt BETWEEN p_from::date AND p_to::date
GROUP BY c.description ORDER BY c.description
$f$)SQL";

// The extra charges of a bill are its overheads beside the lines' own, and part of its gross. They
// are found through the bill's point-of-sale header, whose series and number are kept apart.
const char* const kClientDetail = R"SQL(
CREATE FUNCTION pos_clientdetail(p_company integer, p_from timestamp, p_client varchar)
RETURNS TABLE ("Bill No" text, "Date" date, quantity numeric, "Basic Amount" numeric, "Discount Amount" numeric,
  "Net Amount" numeric, "GST Amount" numeric, "OverHead Amount" numeric, "Gross Amount" numeric,
  "Billed By" varchar)
LANGUAGE sql STABLE AS $f$
WITH lines AS ({lines}),
bills AS (
  SELECT company, billno, series, number, billdt, min(euser) AS euser, sum(qty) AS qty, sum(basic) AS basic,
    sum(discount) AS discount, sum(net) AS net, sum(gst) AS gst, sum(overhead) AS overhead, sum(amount) AS amount
  FROM lines
  WHERE company = p_company AND mcode = p_client AND billdt >= p_from::date AND billdt < p_from::date + 1
  GROUP BY company, billno, series, number, billdt)
SELECT b.billno, b.billdt, round(b.qty, 2), round(b.basic, 2), round(b.discount, 2), round(b.net, 2), round(b.gst, 2),
  round(b.overhead + COALESCE(x.charges, 0), 2), round(b.amount + COALESCE(x.charges, 0), 2), b.euser
FROM bills b
  LEFT JOIN LATERAL (SELECT sum(s.amt) AS charges FROM stbill s
                     WHERE EXISTS (SELECT 1 FROM scheader h
                                   WHERE h.chseries = {series} AND {line_of:b,h} AND {charges_of:h})) x ON true
ORDER BY b.billno, b.series NULLS FIRST
$f$)SQL";

} // namespace

QList<StoredProcedure> point_of_sale_procedures()
{
  return {
    {QStringLiteral("pos_collection"), pos_text(kCollection)},
    {QStringLiteral("pos_billsummary"), pos_text(kBillSummary)},
    {QStringLiteral("pos_billdetail"), pos_text(kBillDetail)},
    {QStringLiteral("pos_useritemsale"), pos_text(kUserItemSale)},
    {QStringLiteral("pos_itemdetail"), pos_text(kItemDetail)},
    {QStringLiteral("pos_categorydetail"), pos_text(kCategoryDetail)},
    {QStringLiteral("pos_clientdetail"), pos_text(kClientDetail)},
  };
}

} // namespace schema
