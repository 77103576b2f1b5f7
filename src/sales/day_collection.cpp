/*
 * Sums the takings of a day or month in one query and writes them to a list as text lines. The
 * query puts together the cash and card amounts of documents and approved orders and adds a
 * subtotal row for each payment kind; FILL_DAY_COLLECTION gathers the rows into entries, prints a
 * line per entry and ends with the total sale. A subtotal comes before its details, an order set
 * by the query and kept by the entries.
 */
#include "sales/day_collection.h"

#include "common/app_context.h"
#include "common/dates.h"
#include "common/value_format.h"
#include "sales/list_target.h"
#include "sales/sales_context.h"

#include <QList>

#include <algorithm>

namespace {

// $1 company, $2 the sales-type list (comma-separated), $3..$4 the documents' days, $5..$6 the orders' approval days
// (from, before). Each sale order is one row per item repeating its payments: one row per order
// is kept before summing.
const char* const kCollection = R"(
SELECT SUM(cashamt) AS cashamt, cardtype, crdtp, SUM(cardamt) AS cardamt, GROUPING(crdtp) AS total FROM (
  SELECT SUM(COALESCE(cashamount,0)*(CASE WHEN inout='O' THEN 1 ELSE -1 END)) AS cashamt, 'CASH' AS cardtype,
         'CASH' AS crdtp, 0 AS cardamt
    FROM scheader WHERE company=$1 AND %1 AND chdate BETWEEN $3 AND $4
     AND COALESCE(cashamount,0)<>0 GROUP BY cardtype
  UNION ALL
  SELECT 0, COALESCE(cardtype,''), COALESCE(cardtype,''),
         SUM((CASE WHEN cardtype='CREDIT' THEN COALESCE(bamt,0) ELSE COALESCE(cardamount,0) END)
             *(CASE WHEN inout='O' THEN 1 ELSE -1 END))
    FROM scheader WHERE company=$1 AND %1 AND chdate BETWEEN $3 AND $4 GROUP BY cardtype
  UNION ALL
  SELECT SUM(COALESCE(cash_amount,0)), 'CASH', 'SO-CASH', 0 FROM (
    SELECT DISTINCT ON (pofy, poseries, ponumber) cash_amount FROM purchase
     WHERE company=$1 AND type='SALE' AND COALESCE(approved,0)=1 AND approveddate>=$5 AND approveddate<$6
       AND COALESCE(cash_amount,0)<>0) x
  UNION ALL
  SELECT 0, COALESCE(card_type,''), 'SO-'||COALESCE(card_type,''), SUM(COALESCE(cheque_amount,0)) FROM (
    SELECT DISTINCT ON (pofy, poseries, ponumber) card_type, cheque_amount FROM purchase
     WHERE company=$1 AND type='SALE' AND COALESCE(approved,0)=1 AND approveddate>=$5 AND approveddate<$6) x
   GROUP BY card_type
) y WHERE cashamt+cardamt<>0
GROUP BY GROUPING SETS ((cardtype),(cardtype,crdtp))
ORDER BY cardtype, GROUPING(crdtp) DESC, crdtp)";

// One line of the list: the key finds the entry again and tells subtotals from details, the label
// is what is shown.
struct Entry {
  QString key;
  QString label;
  double amount = 0;
};

QString amount_cell(const AppContext& ctx, double amount)
{
  return FORMAT_COLUMN(ctx, Value(amount), 15, ColumnOptions{2});
}

} // namespace

void FILL_DAY_COLLECTION(AppContext& ctx, ListTarget& list, const QString& mode, const QDate& date)
{
  list.clear();
  // Documents are chosen with BETWEEN and need the last day itself; orders have a strict upper
  // bound and need the day after, so an approval late on the last day still counts.
  QDate first = date, last = date, orders_end = date.addDays(1);
  // For 15/02/2024 the documents run from 01/02 to 29/02 and the orders stop before 01/03. A mode
  // other than "M" keeps the single day.
  if (mode == QLatin1String("M")) {
    first = MONTH_FIRST_DATE(date);
    last = first.addDays(DAYS_IN_MONTH(first) - 1);
    orders_end = first.addDays(DAYS_IN_MONTH(first));
  }
  // One arg() call fills both %1 places; the condition is built for parameter 2, where the
  // sales-type list is bound.
  const db::Result r = ctx.CS_BRIMVALETTA.exec(QString::fromLatin1(kCollection).arg(sales::sales_type_condition(2)),
                                               {Value(ctx.mCOMPANY_NUMBER), Value(sales::sales_types(ctx)),
                                                Value(first), Value(last), Value(first), Value(orders_end)});
  QList<Entry> entries;
  for (int i = 0; i < r.rows(); ++i) {
    const QString card_type = r.text(i, 1);
    const bool total = r.value(i, 4).toInt() != 0;
    const QString detail = total ? QStringLiteral("Total ") : r.text(i, 2);
    // With the kind added, the cash of orders has the key "SO-CASHCASH" and its subtotal "Total
    // CASH".
    const QString key = detail + card_type;
    auto it = std::find_if(entries.begin(), entries.end(), [&](const Entry& e) { return e.key == key; });
    if (it == entries.end())
      it = entries.insert(entries.end(), {key, total ? QStringLiteral("Total ") + card_type : detail});
    it->amount += r.value(i, 0).toDouble() + r.value(i, 3).toDouble();
  }
  // With nothing taken the list stays empty, without a zero total.
  if (entries.isEmpty())
    return;
  double sale = 0;
  for (Entry& e : entries) {
    const bool is_total = e.key.contains(QLatin1String("Total"));
    list.add_item(ALIGN_TEXT(e.label, 12, is_total ? QStringLiteral("L") : QStringLiteral("R")) + u'-'
                  + amount_cell(ctx, e.amount));
    // Subtotals repeat the money of their details: CASH 500 and SO-CASH 200 also give Total CASH
    // 700, and the sale is 700, not 1400.
    if (!is_total)
      sale += e.amount;
  }
  list.add_item(QString());
  // The text before the dash is 12 characters long, the width passed to ALIGN_TEXT above.
  list.add_item(QStringLiteral("Total Sale  -") + amount_cell(ctx, sale));
}
