// The tax return views: per financial year from the goods and services tax on (1 July 2017), every
// taxable document line of the year in the shape of the return, from the bottling documents, the
// bottling debit and credit notes, the stores' sale, purchase and note documents and the rent bills.
#include "schema/bottle_kind_codes.h"
#include "schema/bottle_stock_labels.h"
#include "schema/derived_objects.h"
#include "schema/stock_line_functions.h"

namespace schema {
namespace {

const QDate kTaxStart(2017, 7, 1);

// A number as text, padded with zeros in front to `width` places; a longer number keeps all its
// digits.
const char* const kZeroPadded = "CASE WHEN length(n) >= %1 THEN n ELSE lpad(n, %1, '0') END";

// The invoice number of a bottling document by the numbering in force on its day: kind, series and
// number until 13 November 2017; then the company, the kind and a fixed-width number (with the
// series' 10th character when the series is that long); from 1 April 2019 the kind is followed by
// up to three characters of the series from its 10th.
QString invoice_number_function()
{
  return QStringLiteral(
           "CREATE FUNCTION brim_bottling_invno(p_company integer, p_kind varchar, p_series varchar, p_number integer, "
           "p_day date) RETURNS varchar LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $f$ "
           "SELECT CASE WHEN p_day < '20171114' THEN replace(k || '/' || s || '/' || n, ' ', '') "
           "WHEN p_day < '20190401' THEN c || '/' || k || '/' || "
           "CASE WHEN length(s) > 9 THEN substr(s, 10, 1) || '/' || %1 ELSE %2 END "
           "ELSE c || '/' || k || substr(s, 10, 3) || '/' || %3 END "
           "FROM (SELECT COALESCE(p_company::text, '') AS c, COALESCE(p_kind, '') AS k, "
           "COALESCE(rtrim(p_series, ' '), '') AS s, COALESCE(p_number::text, '') AS n) x $f$")
    .arg(QString::fromLatin1(kZeroPadded).arg(7), QString::fromLatin1(kZeroPadded).arg(9),
         QString::fromLatin1(kZeroPadded).arg(6));
}

const char* const kColumns =
  "ky, company, fill_empty, series, sn, country, gst_no, \"party uin\", acname, invno, edt, chno, chdt, hsn, item, "
  "quantity, uqc, invamt, state, reverse, invtype, ecomgstin, sgstpcnt, cgstpcnt, igstpcnt, cesspcnt, taxable, "
  "sgstamt, cgstamt, igstamt, cessamt, bonded_wh";

// The party's account (a) and its state's lookup entry (st); the state is shown as code and name.
QString party_joins(const QString& party)
{
  return QStringLiteral(" LEFT JOIN acname a ON a.mcode = %1 "
                        "LEFT JOIN parameter st ON st.type = 'U' AND st.description = a.state ")
    .arg(party);
}
const char* const kPartyColumns =
  "a.country, a.gst_no, ''::varchar, removespecialchars(a.acname)";
const char* const kPartyGroup = "a.country, a.gst_no, a.acname, st.line1, st.description";
const char* const kState = "st.line1 || '-' || st.description, 'N', 'Regular', ''";

// The name of a product or item without an HSN code, else empty.
QString item_without_hsn(const QString& hsn, const QString& name)
{
  return QStringLiteral("CASE WHEN COALESCE(trim(%1), '') = '' THEN removespecialchars(%2) ELSE '' END").arg(hsn, name);
}

QString day_range(const QString& day, const YearSpan& year)
{
  return QStringLiteral("%1 >= '20170701' AND %1 BETWEEN '%2' AND '%3'")
    .arg(day, year.from.toString(QStringLiteral("yyyyMMdd")), year.to.toString(QStringLiteral("yyyyMMdd")));
}

// Cases with the loose bottles as parts of a case, by the document's pack, else the product's.
const char* const kCases = "brim_packed_cases(b.complete, b.bottle, COALESCE(NULLIF(b.pack, 0), m.pack))";
// The value of returnable empties: bottles and shells at their rates, the document's or else the
// product's.
const char* const kEmpties =
  "((COALESCE(b.complete, 0) * COALESCE(b.pack, m.pack, 0) + COALESCE(b.bottle, 0)) * COALESCE(b.bottlerate, m.bottlerate, 0) "
  "+ (COALESCE(b.complete, 0) + COALESCE(b.shell, 0)) * COALESCE(b.shellrate, m.shellrate, 0))";
const char* const kNoteValue =
  "(COALESCE(b.filledamt, 0) - COALESCE(b.discountam, 0) + COALESCE(b.lstamt, 0) + COALESCE(b.cstamt, 0) "
  "+ COALESCE(b.othertaxamt, 0) + COALESCE(b.taxcessamt, 0))";
// The empties documents of the return, valued from their rate.
QString empties_kinds()
{
  return QStringLiteral("b.fill_empty IN (%1)").arg(bottle_kinds::kGstEmpties.sql_list());
}

// A tax of the bottling documents: on empties worked out from the taxable value and the rate, else
// the amounts of the lines.
QString bottling_tax(const char* rate, const char* amount)
{
  return QStringLiteral("CASE WHEN %1 THEN sum(%2) * COALESCE(b.%3, 0) / 100 ELSE sum(COALESCE(b.%4, 0)) END")
    .arg(empties_kinds(), QLatin1String(kEmpties), QLatin1String(rate), QLatin1String(amount));
}

QString bottling_documents(const YearSpan& year)
{
  const QString item = item_without_hsn(QStringLiteral("m.tarrif"), QStringLiteral("m.idnm"));
  const QString totals = QStringLiteral(
                           "SELECT b.company, b.fill_empty, b.series, b.sn, b.edt, "
                           "sum(CASE WHEN %1 THEN %2 ELSE %3 END) AS total FROM bottle b "
                           "JOIN bottle_master m ON m.company = b.company AND m.id = b.id AND m.qty = b.qty "
                           "WHERE b.edt BETWEEN '%4' AND '%5' GROUP BY b.company, b.fill_empty, b.series, b.sn, b.edt")
                           .arg(empties_kinds(), QLatin1String(kEmpties), QLatin1String(kNoteValue),
                                year.from.toString(QStringLiteral("yyyyMMdd")), year.to.toString(QStringLiteral("yyyyMMdd")));
  return QStringLiteral(
           "SELECT 'BOT', b.company, b.fill_empty, b.series, b.sn::varchar, %1, "
           "brim_bottling_invno(b.company, b.fill_empty, b.series, b.sn, b.edt), b.edt, b.chno, b.chdt, m.tarrif, %2, "
           "sum(%3), 'Cs-Case', COALESCE(t.total, 0), %4, b.lst, b.cst, b.othertax, b.taxcess, "
           "CASE WHEN %5 THEN sum(%6) ELSE sum(COALESCE(b.filledamt, 0) - COALESCE(b.discountam, 0)) END, %7, %8, %9, %10, "
           "CASE WHEN b.fill_empty IN (%11) THEN 'Y' ELSE 'N' END "
           "FROM bottle b JOIN bottle_master m ON m.company = b.company AND m.id = b.id AND m.qty = b.qty")
           .arg(QLatin1String(kPartyColumns), item, QLatin1String(kCases), QLatin1String(kState),
                empties_kinds(), QLatin1String(kEmpties), bottling_tax("lst", "lstamt"),
                bottling_tax("cst", "cstamt"), bottling_tax("othertax", "othertaxamt"))
           .arg(bottling_tax("taxcess", "taxcessamt"), bottle_kinds::kExcisable.sql_list())
         + party_joins(QStringLiteral("COALESCE(NULLIF(trim(b.billto), ''), b.party)"))
         + QStringLiteral("LEFT JOIN (%1) t ON t.company = b.company AND t.fill_empty = b.fill_empty "
                          "AND t.series = b.series AND t.sn = b.sn AND t.edt = b.edt "
                          "WHERE (b.fill_empty IN (%6) OR (b.fill_empty IN (%7) AND b.type = '%2')) "
                          "AND (COALESCE(b.complete, 0) <> 0 OR COALESCE(b.bottle, 0) <> 0) AND %3 "
                          "GROUP BY b.company, b.fill_empty, b.series, b.sn, %4, b.edt, b.chno, b.chdt, "
                          "b.lst, b.cst, b.othertax, b.taxcess, m.tarrif, %5, t.total")
             .arg(totals, QLatin1String(bottle_labels::TYPE_FILLED), day_range(QStringLiteral("b.edt"), year), QLatin1String(kPartyGroup), item,
                  bottle_kinds::kGstReturn.sql_list(), bottle_kinds::kRouteAndCounterSales.sql_list());
}

QString bottling_notes(const YearSpan& year)
{
  const QString item = item_without_hsn(QStringLiteral("m.tarrif"), QStringLiteral("m.idnm"));
  return QStringLiteral(
           "SELECT 'BDC', b.company, CASE WHEN b.fill_empty = 'D' THEN 'P' ELSE 'R' END, b.series, b.sn::varchar, %1, "
           "brim_bottling_invno(b.company, b.fill_empty, b.series, b.sn, b.edt), b.edt, b.frtvch, b.fvcdt, m.tarrif, %2, "
           "sum(%3), 'Cs-Case', sum(sum(%4)) OVER (PARTITION BY b.company, b.fill_empty, b.series, b.sn, b.edt), %5, "
           "b.lst, b.cst, b.othertax, b.taxcess, sum(COALESCE(b.filledamt, 0) - COALESCE(b.discountam, 0)), "
           "sum(COALESCE(b.lstamt, 0)), sum(COALESCE(b.cstamt, 0)), sum(COALESCE(b.othertaxamt, 0)), "
           "sum(COALESCE(b.taxcessamt, 0)), 'N' "
           "FROM bottle_dr_cr b JOIN bottle_master m ON m.company = b.company AND m.id = b.id AND m.qty = b.qty")
           .arg(QLatin1String(kPartyColumns), item, QLatin1String(kCases), QLatin1String(kNoteValue), QLatin1String(kState))
         + party_joins(QStringLiteral("b.party"))
         + QStringLiteral("WHERE %1 GROUP BY b.company, b.fill_empty, b.series, b.sn, %2, b.edt, b.frtvch, b.fvcdt, "
                          "b.lst, b.cst, b.othertax, b.taxcess, m.tarrif, %3")
             .arg(day_range(QStringLiteral("b.edt"), year), QLatin1String(kPartyGroup), item);
}

// Receipts at their landed value, the others at their sale value; the document's total from its
// header.
QString store_documents(const QString& table)
{
  const QString item = item_without_hsn(QStringLiteral("i.hsncode"), QStringLiteral("i.item"));
  return QStringLiteral(
           "SELECT 'IST', s.company, CASE s.tp WHEN 'DRN' THEN 'P' WHEN 'CRN' THEN 'R' ELSE s.inout END, s.chseries, "
           "s.chnumber::varchar, %1, CASE WHEN s.chdate < '20180116' THEN s.chnumber::varchar ELSE s.bilno END, "
           "s.chdate, s.bilno, s.bildt, i.hsncode, %2, sum(%3), i.unit || '-' || i.unit, "
           "COALESCE(round(COALESCE(h.bamt, 0) + COALESCE(h.roundoff, 0), 2), 0), %4, "
           "s.nonovhdpcnt3, s.nonovhdpcnt4, s.nonovhdpcnt5, s.nonovhdpcnt6, "
           "sum(CASE WHEN s.inout = 'I' THEN %5 ELSE %6 END), sum(COALESCE(s.nonovhd3, 0)), sum(COALESCE(s.nonovhd4, 0)), "
           "sum(COALESCE(s.nonovhd5, 0)), sum(COALESCE(s.nonovhd6, 0)), 'N' FROM %7 s "
           "LEFT JOIN stname i ON i.icode = s.icode")
           .arg(QLatin1String(kPartyColumns), item, stock_line_call(StockLineFunction::NetQtyFree, QStringLiteral("s")),
                QLatin1String(kState), stock_line_call(StockLineFunction::LineValue, QStringLiteral("s")),
                stock_line_call(StockLineFunction::SaleValue, QStringLiteral("s")), table.toLower())
         + party_joins(QStringLiteral("s.party"))
         + QStringLiteral("LEFT JOIN LATERAL (SELECT h.bamt, h.roundoff FROM scheader h WHERE h.company = s.company "
                          "AND h.ofac = s.ofac AND h.chseries = s.chseries AND h.chnumber = s.chnumber "
                          "AND h.chdate = s.chdate ORDER BY h.rowpos LIMIT 1) h ON true "
                          "WHERE s.tp IN ('SALE', 'PURCH', 'DRN', 'CRN') AND COALESCE(s.rcvd, 0) <> 0 "
                          "AND s.chdate >= '20170701' "
                          "GROUP BY s.company, s.inout, s.ofac, s.tp, s.chseries, s.chnumber, %1, s.chdate, s.bilno, "
                          "s.bildt, s.nonovhdpcnt3, s.nonovhdpcnt4, s.nonovhdpcnt5, s.nonovhdpcnt6, i.hsncode, i.item, "
                          "i.unit, h.bamt, h.roundoff")
             .arg(QLatin1String(kPartyGroup));
}

QString rent_bills(const YearSpan& year)
{
  const QString item = item_without_hsn(QStringLiteral("r.hsn"), QStringLiteral("r.item"));
  return QStringLiteral(
           "SELECT 'RNT', r.company, 'O', 'REB', getendnumberfromstring(r.billno), %1, r.billno, r.billdt, r.billno, "
           "r.billdt, r.hsn, %2, sum(r.qty), 'PCS-PCS', "
           "round(sum(sum(COALESCE(r.amount, 0))) OVER (PARTITION BY r.company, r.billno, r.billdt), 2), %3, "
           "r.sgstpcnt, r.cgstpcnt, r.igstpcnt, r.cesspcnt, sum(COALESCE(r.taxable, 0)), sum(COALESCE(r.sgstamt, 0)), "
           "sum(COALESCE(r.cgstamt, 0)), sum(COALESCE(r.igstamt, 0)), sum(COALESCE(r.cessamt, 0)), 'N' "
           "FROM sc_rent_bill r")
           .arg(QLatin1String(kPartyColumns), item, QLatin1String(kState))
         + party_joins(QStringLiteral("r.mcode"))
         + QStringLiteral("WHERE COALESCE(r.qty, 0) <> 0 AND %1 GROUP BY r.company, %2, r.billno, r.billdt, "
                          "r.sgstpcnt, r.cgstpcnt, r.igstpcnt, r.cesspcnt, r.hsn, r.item")
             .arg(day_range(QStringLiteral("r.billdt"), year), QLatin1String(kPartyGroup));
}

QString gst_return_view(DerivedContext& dc, const YearSpan& year)
{
  QStringList parts{bottling_documents(year), bottling_notes(year)};
  for (const StockTable& table : year_stock_tables(dc, year, true))
    parts << store_documents(table.name);
  parts << rent_bills(year);
  return QStringLiteral("CREATE VIEW gst_return%1 (%2) AS ").arg(year.years(), QLatin1String(kColumns))
         + parts.join(QStringLiteral(" UNION ALL "));
}

} // namespace

QList<DerivedObject> gst_return_objects()
{
  return {
    fixed_object(kHelper, DerivedObject::Kind::Function, QStringLiteral("BRIM_BOTTLING_INVNO"),
                 [](DerivedContext&) { return invoice_number_function(); }),
    {131, DerivedObject::Kind::View, QStringLiteral("GST_RETURN"), QStringLiteral("gst_return%"),
     [](DerivedContext& dc) {
       QStringList names;
       for (const YearSpan& year : database_years(dc, kTaxStart))
         names << QStringLiteral("gst_return") + year.years();
       return names;
     },
     [](DerivedContext& dc) {
       QStringList creates;
       for (const YearSpan& year : database_years(dc, kTaxStart))
         creates << gst_return_view(dc, year);
       return creates;
     }},
  };
}

} // namespace schema
