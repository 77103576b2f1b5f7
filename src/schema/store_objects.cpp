// The stores' second group of derived objects: document numbering and bill views over each store's
// table of the current year, purchase-order receipts per year, row links and returnable balances
// over all of a store's years, the status of purchase orders and indents, and three routines over
// purchase and market orders. A store or year without its stock table has nothing to show and gets
// no view.
#include "schema/derived_objects.h"
#include "schema/stock_line_functions.h"

#include <QMap>
#include <QPair>

namespace schema {
namespace {

// The stock tables of the current year (of every year, in the schema upgrade), every one the stores
// name (to drop) or those that exist.
QList<StockTable> current_tables(DerivedContext& dc, bool existing)
{
  if (dc.store_years == StoreYears::Current) {
    const std::optional<YearSpan> year = current_year(dc);
    return year ? year_stock_tables(dc, *year, existing) : QList<StockTable>();
  }
  return existing ? existing_stock_tables(dc) : named_stock_tables(dc);
}

// Each view's name and its SELECT.
using NamedSelects = QList<QPair<QString, QString>>;

// Views named by `views` over the stock tables: with `existing` false over every table the stores
// name (the names to drop), else over those that exist (the views to make).
DerivedObject view_family(int number, const QString& label, const QString& suffix,
                          std::function<NamedSelects(DerivedContext& dc, bool existing)> views)
{
  return {number, DerivedObject::Kind::View, label, QStringLiteral("sc%") + suffix.toLower(),
          [views](DerivedContext& dc) {
            QStringList names;
            for (const auto& [name, select] : views(dc, false))
              names << name;
            return names;
          },
          [views](DerivedContext& dc) {
            QStringList creates;
            for (const auto& [name, select] : views(dc, true))
              creates << QStringLiteral("CREATE VIEW %1 AS ").arg(name) + select;
            return creates;
          }};
}

// A view over one table per entry of `tables` (all named, the existing made).
DerivedObject per_table(int number, const QString& label, const QString& suffix, bool current_year_only,
                        QString (*select)(const QString& table))
{
  const QString lower_suffix = suffix.toLower();
  return view_family(number, label, suffix, [current_year_only, lower_suffix, select](DerivedContext& dc, bool existing) {
    const QList<StockTable> tables = current_year_only ? current_tables(dc, existing)
                                     : existing        ? existing_stock_tables(dc)
                                                       : named_stock_tables(dc);
    NamedSelects views;
    for (const StockTable& t : tables)
      views << qMakePair(t.name.toLower() + lower_suffix, select(t.name.toLower()));
    return views;
  });
}

QString max_number(const QString& table)
{
  return QStringLiteral("SELECT company, inout, chfy, ofac, chseries, chdate, max(chnumber) AS mxn FROM %1 "
                        "GROUP BY company, inout, chfy, ofac, chseries, chdate")
    .arg(table);
}

// The keys DC join a document's year, series, number (right-aligned in ten places) and a day written
// as the documents' text keys write it.
QString bills_found(const QString& table)
{
  return QStringLiteral("SELECT DISTINCT chfy || chseries || str(chnumber) || brim_datetime_text(vcdt) AS dc, company, "
                        "inout, form, formnumber, party, bilno, bildt, chfy, chseries, chnumber, chdate, passed, vcfy, "
                        "vcdt, vctp, vcno, currency, currency_rate FROM %1")
    .arg(table);
}

// The highest numeric bill number of the outward documents, right-aligned in ten places.
QString max_bill(const QString& table)
{
  return QStringLiteral("SELECT company, chfy, vctp, COALESCE(max(str(bilno::numeric)), '0') AS mxb FROM %1 "
                        "WHERE inout = 'O' AND bilno ~ '^\\s*[-+]?([0-9]+\\.?[0-9]*|\\.[0-9]+)\\s*$' "
                        "GROUP BY company, chfy, vctp")
    .arg(table);
}

QString document_info(const QString& table)
{
  return QStringLiteral("SELECT DISTINCT chfy || chseries || str(chnumber) || brim_datetime_text(chdate) AS dc, company, "
                        "inout, party, passed, tp, form, formnumber, chfy, chseries, chnumber, chdate, ppcseries, "
                        "ppcnumber, vcfy, vctp, vcno, vcdt FROM %1")
    .arg(table);
}

QString order_receipts(const QString& table)
{
  return QStringLiteral(
           "SELECT s.company, s.ofac, s.potp, s.poseries, s.ponumber, s.icode, COALESCE(s.bom_color, '') AS bom_color, "
           "s.podated, s.podelv, s.ppcfy, s.ppcseries, COALESCE(s.ppcproduct, '') AS ppcproduct, "
           "COALESCE(s.ppcnumber, 0) AS ppcnumber, sum(CASE WHEN s.inout = 'I' THEN s.rcvd ELSE 0 END) AS rcvd, "
           "sum(CASE WHEN s.inout = 'O' THEN s.rcvd ELSE 0 END) AS issue, s.rate FROM %1 s WHERE s.ponumber > 0 "
           "GROUP BY s.company, s.ofac, s.potp, s.poseries, s.ponumber, s.icode, COALESCE(s.bom_color, ''), s.podated, "
           "s.podelv, s.ppcfy, s.ppcseries, COALESCE(s.ppcproduct, ''), COALESCE(s.ppcnumber, 0), s.rate")
    .arg(table);
}

// A view per store over all of its years' tables; a store without any table gets none.
DerivedObject per_store(int number, const QString& label, const QString& suffix, QString (*select)(const QString& table))
{
  const QString lower_suffix = suffix.toLower();
  return view_family(number, label, suffix, [lower_suffix, select](DerivedContext& dc, bool existing) {
    QMap<QString, QStringList> tables;
    for (const StockTable& t : existing ? existing_stock_tables(dc) : named_stock_tables(dc))
      tables[t.store.toUpper()] << t.name.toLower();
    NamedSelects views;
    for (auto it = tables.cbegin(); it != tables.cend(); ++it) {
      QStringList parts;
      for (const QString& table : it.value())
        parts << select(table);
      views << qMakePair(QStringLiteral("sc") + it.key().toLower() + lower_suffix, parts.join(QStringLiteral(" UNION ALL ")));
    }
    return views;
  });
}

QString row_links(const QString& table)
{
  return QStringLiteral("SELECT s.company, s.ofac, s.chfy, s.icode, COALESCE(s.bom_color, '') AS bom_color, s.rowlink, "
                        "s.sprate, s.rate FROM %1 s WHERE s.inout = 'I' AND s.rowlink > 100000")
    .arg(table);
}

// The balance of each party and item in one year's table; the years are not added up.
QString returnable_balance(const QString& table)
{
  return QStringLiteral("SELECT party || icode AS ky, party, icode, "
                        "sum(COALESCE(rcvd, 0) * CASE WHEN inout = 'I' THEN 1 ELSE -1 END) AS bal FROM %1 "
                        "GROUP BY party, icode")
    .arg(table);
}

// The received quantity of each purchase-order line in every stock table.
QString order_line_receipts(DerivedContext& dc)
{
  QStringList parts;
  for (const StockTable& t : existing_stock_tables(dc))
    parts << QStringLiteral("SELECT s.company, s.potp, s.poseries, s.ponumber, s.icode, s.podated, s.podelv, "
                            "COALESCE(s.indent, '') AS indent, abs(sum(%1)) AS grnqty FROM %2 s "
                            "WHERE COALESCE(s.ponumber, 0) <> 0 GROUP BY s.company, s.potp, s.poseries, s.ponumber, "
                            "s.icode, s.podated, s.podelv, COALESCE(s.indent, '')")
               .arg(stock_line_call(StockLineFunction::NetQtyFree, QStringLiteral("s")), t.name.toLower());
  if (parts.isEmpty())
    return QStringLiteral("SELECT NULL::integer AS company, NULL::varchar AS potp, NULL::varchar AS poseries, "
                          "NULL::integer AS ponumber, NULL::varchar AS icode, NULL::date AS podated, NULL::date AS podelv, "
                          "''::varchar AS indent, 0::numeric AS grnqty WHERE false");
  return parts.join(QStringLiteral(" UNION ALL "));
}

// Each order line once, with what the stores received against it: a line received in several
// years gets the receipts of each. A receipt names the order's indent as series > number (right-
// aligned in ten places) < delivery day, or nothing.
QString purchase_order_status(DerivedContext& dc)
{
  return QStringLiteral(
           "CREATE VIEW purchase_order_status AS SELECT p.rowpos, p.company, p.type, p.pofy, p.poseries, p.ponumber, "
           "p.amd, p.dated, p.delv, p.mcode, p.iicode, p.unit, p.rate, p.inseries, p.indent, p.indelvdt, p.ppcseries, "
           "p.ppcnumber, p.qty, COALESCE(g.grn, 0) AS grn, COALESCE(p.approved, 0) AS approved, "
           "CASE WHEN trim(p.postat) IN ('N', 'S') THEN p.postat "
           "WHEN COALESCE(g.grn, 0) > 0 AND COALESCE(g.grn, 0) >= COALESCE(p.qty, 0) THEN 'C' ELSE 'O' END AS postat "
           "FROM purchase p LEFT JOIN LATERAL (SELECT sum(r.grnqty) AS grn FROM (%1) r WHERE r.company = p.company "
           "AND r.potp = p.type AND r.poseries = p.poseries AND r.ponumber = p.ponumber AND r.podated = p.dated "
           "AND r.podelv = p.delv AND r.icode = p.iicode AND r.indent = CASE WHEN r.indent <> '' "
           "THEN p.inseries || '>' || str(p.indent) || '<' || to_char(p.indelvdt, 'DD-Mon-YYYY') ELSE '' END) g ON true")
    .arg(order_line_receipts(dc));
}

// Each indent line with what was ordered against it (orders set aside by hand, "N" or "S", order
// nothing) and received.
const char* const kIndentStatus =
  "CREATE VIEW indent_status AS SELECT i.rowpos, i.company, i.type, i.pofy, i.poseries, i.ponumber, i.dated, i.iicode, "
  "i.qty, i.delv, i.specs, i.unit || '=' || i.cfact || ' (' || i.iunit || ')' AS uom, COALESCE(i.approved, 0) AS approved, "
  "COALESCE(x.po, 0) AS po, COALESCE(x.grn, 0) AS grn, "
  "CASE WHEN trim(i.postat) IN ('N', 'S') THEN i.postat "
  "WHEN COALESCE(x.po, 0) > 0 AND COALESCE(x.po, 0) >= COALESCE(i.qty, 0) THEN 'C' ELSE 'O' END AS indent_status "
  "FROM indent i LEFT JOIN LATERAL (SELECT sum(CASE WHEN trim(s.postat) IN ('N', 'S') THEN 0 ELSE s.qty END) AS po, "
  "sum(s.grn) AS grn FROM purchase_order_status s WHERE s.indent > 0 AND s.company = i.company "
  "AND s.inseries = i.poseries AND s.indent = i.ponumber AND s.iicode = i.iicode AND s.indelvdt = i.delv) x ON true";

const char* const kMarketOrderLines =
  "CREATE FUNCTION out_chl_mkt_order_select(p_company integer, p_mktseries varchar, p_mktnumber integer) "
  "RETURNS SETOF mktorder LANGUAGE sql STABLE AS $f$ SELECT * FROM mktorder WHERE company = p_company "
  "AND mktseries = p_mktseries AND mktnumber = p_mktnumber ORDER BY icode $f$";

const char* const kMarketOrderItemCheck =
  "CREATE FUNCTION mkt_ordr_itm_chk(p_company integer, p_mktseries varchar, p_mktnumber integer, p_ofac varchar) "
  "RETURNS TABLE (icode varchar) LANGUAGE sql STABLE AS $f$ SELECT m.icode FROM mktorder m "
  "WHERE m.company = p_company AND m.mktseries = p_mktseries AND m.mktnumber = p_mktnumber "
  "AND NOT EXISTS (SELECT 1 FROM st_day d WHERE d.ofac = p_ofac AND d.icode = m.icode) ORDER BY m.icode $f$";

const char* const kPurchaseMaxAmendment =
  "CREATE FUNCTION purchase_max_amd(p_company integer, p_type varchar, p_fy varchar, p_series varchar, p_number integer) "
  "RETURNS TABLE (amd integer) LANGUAGE sql STABLE AS $f$ SELECT max(COALESCE(amd, 0)) FROM purchase "
  "WHERE company = p_company AND type = p_type AND pofy = p_fy AND poseries = p_series AND ponumber = p_number $f$";

} // namespace

QList<DerivedObject> store_objects()
{
  using K = DerivedObject::Kind;
  return {
    fixed_object(121, K::View, QStringLiteral("PURCHASE_ORDER_STATUS"), purchase_order_status),
    fixed_object(122, K::View, QStringLiteral("INDENT_STATUS"), kIndentStatus),
    per_table(123, QStringLiteral("store _MAX"), QStringLiteral("_max"), true, max_number),
    per_table(124, QStringLiteral("store _BLPS_FOUND"), QStringLiteral("_blps_found"), true, bills_found),
    per_table(125, QStringLiteral("store _BLPS_MAX"), QStringLiteral("_blps_max"), true, max_bill),
    per_table(126, QStringLiteral("store _BLPS_CHINFO"), QStringLiteral("_blps_chinfo"), true, document_info),
    obsolete_object(127,
                    [](DerivedContext& dc) {
                      QStringList names;
                      for (const YearSpan& year : database_years(dc))
                        names << QStringLiteral("sc_multi_wh") + year.years();
                      return names;
                    }),
    per_table(128, QStringLiteral("store _PO_RCVD"), QStringLiteral("_po_rcvd"), false, order_receipts),
    per_store(129, QStringLiteral("store _ROWLINK"), QStringLiteral("_rowlink"), row_links),
    per_store(130, QStringLiteral("store _RGP_BAL"), QStringLiteral("_rgp_bal"), returnable_balance),
    obsolete_object(138, [](DerivedContext&) { return QStringList{QStringLiteral("purchase_order_update")}; }),
    fixed_object(139, K::Function, QStringLiteral("OUT_CHL_MKT_ORDER_SELECT"), kMarketOrderLines),
    fixed_object(140, K::Function, QStringLiteral("MKT_ORDR_ITM_CHK"), kMarketOrderItemCheck),
    fixed_object(143, K::Function, QStringLiteral("PURCHASE_MAX_AMD"), kPurchaseMaxAmendment),
  };
}

} // namespace schema
