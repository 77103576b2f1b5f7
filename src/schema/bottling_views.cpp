// The bottling side's derived objects: last numbers of documents and bookings, the drivers, the
// open bookings, the filled-stock ledger of the plant and the depot, and the realisation of a
// party's documents over a period.
#include "schema/bottle_kind_codes.h"
#include "schema/bottle_stock_labels.h"
#include "schema/derived_objects.h"

namespace schema {
namespace {

const char* const kEntryUp =
  "CREATE VIEW bottle_entry_up AS SELECT company, fy, prog, doctype, invtype, max(invno) AS invno FROM bottle_up "
  "GROUP BY company, fy, prog, doctype, invtype";

const char* const kEntry =
  "CREATE VIEW bottle_entry AS SELECT company, fill_empty, series, edt, type, max(sn) AS sno FROM bottle "
  "GROUP BY company, fill_empty, series, edt, type";

const char* const kDriver =
  "CREATE VIEW bottle_driver AS SELECT DISTINCT driver FROM bottle "
  "WHERE COALESCE(trim(driver), '') <> '' AND fill_empty <> 'M'";

// Open bookings: not closed, and still pending or with a plant or trade quantity; the cases booked
// less those of the documents made against the booking (the same product, for a booking line).
const char* const kOpenBooking =
  "COALESCE(k.closeorder, 0) = 0 AND (COALESCE(k.remarks, 'Pending Order') = 'Pending Order' "
  "OR COALESCE(k.plant, 0) + COALESCE(k.trade, 0) <> 0)";

QString booking_pending()
{
  return QStringLiteral(
           "CREATE VIEW booking_pending AS SELECT k.company, k.party, k.series, k.sn, k.edt, "
           "sum(COALESCE(k.complete, 0)) - COALESCE((SELECT sum(COALESCE(b.complete, 0)) FROM bottle b "
           "WHERE b.company = k.company AND b.osr = k.series AND b.ono = k.sn), 0) AS qty "
           "FROM bottle_booking k WHERE %1 GROUP BY k.company, k.party, k.series, k.sn, k.edt")
    .arg(QLatin1String(kOpenBooking));
}

QString booking_pending_product()
{
  return QStringLiteral(
           "CREATE VIEW booking_pending_product AS SELECT k.company, k.series, k.sn, k.edt, k.id, k.qty, "
           "sum(COALESCE(k.complete, 0)) - COALESCE((SELECT sum(COALESCE(b.complete, 0)) FROM bottle b "
           "WHERE b.company = k.company AND b.osr = k.series AND b.ono = k.sn AND b.id = k.id AND b.qty = k.qty), 0) "
           "AS qnty FROM bottle_booking k WHERE %1 GROUP BY k.company, k.party, k.series, k.sn, k.edt, k.id, k.qty")
    .arg(QLatin1String(kOpenBooking));
}

const char* const kBookingMax =
  "CREATE VIEW bottle_booking_max AS SELECT company, series, max(sn) AS mxsn, max(edt) AS mxdt FROM bottle_booking "
  "GROUP BY company, series";

// One group of the stock ledger: place (P plant, T depot), the rows it takes, the quantity in and
// out, and whether its value and discount count in or out.
struct StockGroup {
  const char* place;
  QString rows;
  QString quantity;
  bool in;
  bool breakage;  // a depot receipt: leaks and bursts take part too
};

// Loose bottles as parts of a case; a row without a pack has no loose part to count.
QString loose(const QString& bottles)
{
  return QStringLiteral("brim_loose_cases(%1, b.pack)").arg(bottles);
}

QString n(const char* column)
{
  return QStringLiteral("COALESCE(b.%1, 0)").arg(QLatin1String(column));
}

QString stock_group(const StockGroup& g)
{
  const QString value = QStringLiteral("(%1 + %2 + %3 + %4 + %5 + %6 - %7)")
                          .arg(n("filledamt"), n("frtinamt"), n("bedamt"), n("sedamt"), n("edcessamt"), n("frt"), n("discountam"));
  QString moved = QStringLiteral("%1 <> 0 OR %2 <> 0 OR %3 <> 0 OR %4 <> 0 OR %5 <> 0")
                    .arg(n("complete"), n("shtqty"), n("excqty"), n("bottle"), n("drainage"));
  if (g.breakage)
    moved += QStringLiteral(" OR %1 <> 0 OR %2 <> 0").arg(n("leak"), n("burst"));
  return QStringLiteral(
           "SELECT '%1'::varchar AS ofac, 'F'::varchar AS tp, b.company, b.id, b.qty, b.edt, m.idnm, m.qtynm, "
           "%2 AS qin, %3 AS qout, %4 AS vin, %5 AS vout, sum(%6) AS discount_amt, "
           "b.pack, b.edpack, b.mrp, b.ml, m.nature, m.ptype "
           "FROM bottle b JOIN bottle_master m ON m.company = b.company AND m.id = b.id AND m.qty = b.qty "
           "WHERE (%7) AND (%8) "
           "GROUP BY b.company, m.idnm, m.qtynm, b.id, b.qty, b.edt, b.mrp, b.pack, b.edpack, b.type, b.ml, m.nature, m.ptype")
    .arg(QLatin1String(g.place), g.in ? QStringLiteral("sum(%1)").arg(g.quantity) : QStringLiteral("0"),
         g.in ? QStringLiteral("0") : QStringLiteral("sum(%1)").arg(g.quantity),
         g.in ? QStringLiteral("sum(%1)").arg(value) : QStringLiteral("0"),
         g.in ? QStringLiteral("0") : QStringLiteral("sum(%1)").arg(value), g.in ? n("discountam") : u'-' + n("discountam"),
         g.rows, moved);
}

// The filled-stock ledger. The labels of the filled categories are written into the text; whether
// a depot receipt's leaks and bursts always lower its stock is the company's setting at the time
// of the run (otherwise only for the kinds 6, G and R).
QString bottle_stock(DerivedContext& dc)
{
  const bool reduce_always =
    dc.conn
      .exec(QStringLiteral("SELECT COALESCE(MAX(reduce_gi_lkbr_from_bottle_stock), 0) <> 0 FROM bottle_control "
                           "WHERE company = $1"),
            {Value(dc.company)})
      .value(0, 0)
      .toBool();
  const QString filled = QStringLiteral("'%1'").arg(QLatin1String(bottle_labels::TYPE_FILLED));
  const QString breakage = QStringLiteral("CASE WHEN %1 THEN abs(%2) + abs(%3) + %4 ELSE 0 END")
                             .arg(reduce_always ? QStringLiteral("true")
                                                : QStringLiteral("b.fill_empty IN (%1)").arg(bottle_kinds::kDepotBreakageLowers.sql_list()),
                                  n("leak"), n("burst"), n("shtqty"));
  const QString out = QStringLiteral("%1 - %2").arg(n("complete"), loose(QStringLiteral("%1 + %2 + %3").arg(n("shtqty"), n("excqty"), n("bottle"))));
  const StockGroup groups[] = {
    {"P",
     QStringLiteral("(b.fill_empty = '1' AND b.type = %1) OR (b.fill_empty = '2' AND b.type LIKE %2 || '%') "
                    "OR b.fill_empty = 'V'")
       .arg(filled, filled),
     QStringLiteral("%1 - %2").arg(n("complete"), loose(QStringLiteral("%1 + %2 - %3 + %4").arg(n("shtqty"), n("excqty"), n("drainage"), n("bottle")))),
     true, false},
    {"P",
     QStringLiteral("(b.fill_empty = '3' AND b.type IN ('%1', '%2')) OR b.fill_empty IN (%3)")
       .arg(QLatin1String(bottle_labels::TYPE_WH_FILLED), QLatin1String(bottle_labels::TYPE_DEFECTIVE_FILLED),
            bottle_kinds::kExcisableInvoices.sql_list()),
     out, false, false},
    {"T", QStringLiteral("(b.fill_empty = '6' AND b.type = %1) OR b.fill_empty IN (%2)").arg(filled, bottle_kinds::kDepotFilledIn.sql_list()),
     QStringLiteral("%1 + %2").arg(n("complete"), loose(QStringLiteral("%1 - (%2) + %3 - %4").arg(n("bottle"), breakage, n("excqty"), n("drainage")))),
     true, true},
    {"T", QStringLiteral("(b.fill_empty = '7' AND b.type = %1) OR b.fill_empty IN (%2)").arg(filled, bottle_kinds::kDepotFilledOut.sql_list()), out,
     false, false},
  };
  QStringList parts;
  for (const StockGroup& g : groups)
    parts << stock_group(g);
  return QStringLiteral("CREATE VIEW bottle_stock AS ") + parts.join(QStringLiteral(" UNION ALL "));
}

// What a party's documents of the period (yyyyMMdd texts) realised per kind, product nature and
// empty-return flag: cases, litres, value with taxes and the empties' value.
QString realisation(DerivedContext&)
{
  return QStringLiteral(
    "CREATE FUNCTION bb_realisation(p_company integer, p_party varchar, p_dtf varchar, p_dtt varchar) "
    "RETURNS TABLE (fill_empty varchar, nature varchar, cs numeric, ltr numeric, vl numeric, evl numeric, "
    "empty_return smallint) LANGUAGE sql STABLE AS $f$ "
    "SELECT b.fill_empty, m.nature, sum(COALESCE(b.complete, 0)), "
    "sum(COALESCE(b.complete, 0) * COALESCE(b.pack, 0) * COALESCE(b.ml, 0) / 1000), "
    "sum(COALESCE(b.filledamt, 0) + COALESCE(b.bedamt, 0) + COALESCE(b.sedamt, 0) + COALESCE(b.edcessamt, 0) "
    "+ COALESCE(b.frtinamt, 0) + COALESCE(b.frtamt, 0) + COALESCE(b.rocamt, 0) - COALESCE(b.discountam, 0) "
    "+ COALESCE(b.cstamt, 0) + COALESCE(b.lstamt, 0) + COALESCE(b.taxcessamt, 0) + COALESCE(b.othertaxamt, 0) "
    "+ COALESCE(b.schgamt, 0)), sum(COALESCE(b.emptyamt, 0)), m.empty_return "
    "FROM bottle b JOIN bottle_master m ON m.company = b.company AND m.id = b.id AND m.qty = b.qty "
    "WHERE b.company = p_company AND b.fill_empty IN (%1) "
    "AND b.edt BETWEEN p_dtf::date AND p_dtt::date AND (b.opt = p_party OR b.party = p_party) "
    "GROUP BY b.fill_empty, m.nature, m.empty_return $f$")
    .arg(bottle_kinds::kPartyRealisation.sql_list());
}

} // namespace

QList<DerivedObject> bottling_objects()
{
  using K = DerivedObject::Kind;
  return {
    fixed_object(113, K::View, QStringLiteral("BOTTLE_ENTRY_UP"), kEntryUp),
    fixed_object(114, K::View, QStringLiteral("BOTTLE_ENTRY"), kEntry),
    fixed_object(115, K::View, QStringLiteral("BOTTLE_DRIVER"), kDriver),
    fixed_object(116, K::View, QStringLiteral("BOTTLE_STOCK"), bottle_stock),
    obsolete_object(117, [](DerivedContext&) { return QStringList{QStringLiteral("bottle_shipping")}; }),
    fixed_object(118, K::View, QStringLiteral("BOOKING_PENDING"), [](DerivedContext&) { return booking_pending(); }),
    fixed_object(119, K::View, QStringLiteral("BOOKING_PENDING_PRODUCT"),
                 [](DerivedContext&) { return booking_pending_product(); }),
    fixed_object(120, K::View, QStringLiteral("BOTTLE_BOOKING_MAX"), kBookingMax),
    fixed_object(137, K::Function, QStringLiteral("BB_REALISATION"), realisation),
  };
}

} // namespace schema
