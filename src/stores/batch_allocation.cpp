#include "stores/batch_allocation.h"

#include "common/app_context.h"
#include "common/decimal_rounding.h"
#include "schema/stock_valuation.h"
#include "stores/store_tables.h"
#include "stores/stock_messages.h"

#include <algorithm>

namespace stores {
namespace {

// A receipt row as the allocation walks it; quantities in base units.
struct AllocationRow {
  QString table;
  long long rowpos = 0;
  double received = 0;   // net received, without the free quantity
  double free = 0;
  double consumed = 0;
  double cfact = 1;
  double rate = 0;       // landed rate, free goods spreading it thinner
  QString batch;
  QDate expiry;
};

// The receipts of every year's table of the store in one statement, the year's position first in
// the order so that older years come first whatever their row numbers.
QList<AllocationRow> allocation_rows(db::Connection& conn, const AllocationRequest& request, const QString& batch,
                                     const QDate& expiry)
{
  const QList<schema::StockTable> tables = store_stock_tables(conn, request.company, request.store);
  const bool open_only = request.quantity > 0 || (request.quantity < 0 && request.document_number <= 100000);
  QString conditions = QStringLiteral("company = $1 AND inout = 'I' AND icode = $2 AND COALESCE(rcvd, 0) + COALESCE(foc, 0) > 0");
  if (open_only)
    conditions += QStringLiteral(" AND COALESCE(rcvd, 0) + COALESCE(foc, 0) - COALESCE(issue, 0) <> 0");
  QList<Value> params{Value(request.company), Value(request.item)};
  if (!batch.isEmpty()) {
    conditions += QStringLiteral(" AND batch = $3 AND expiry::date IS NOT DISTINCT FROM $4::date");
    params << Value(batch) << (expiry.isValid() ? Value(expiry) : Value());
  }
  QStringList parts;
  for (int i = 0; i < tables.size(); ++i) {
    const QString t = tables[i].name.toLower();
    parts << QStringLiteral("SELECT %1 AS year_order, '%2' AS tbl, rowpos, chdate, %3 AS received, "
                            "COALESCE(foc, 0) * COALESCE(NULLIF(cfact, 0), 1) AS free, "
                            "COALESCE(issue, 0) * COALESCE(NULLIF(cfact, 0), 1) AS consumed, COALESCE(NULLIF(cfact, 0), 1) AS cfact, "
                            "COALESCE(%4, 0) AS rate, batch::varchar AS batch, expiry::date AS expiry FROM %2 WHERE %5")
               .arg(i)
               .arg(t, schema::net_received_qty_sql({}, false), schema::landed_unit_rate_sql({}), conditions);
  }
  QList<AllocationRow> rows;
  if (parts.isEmpty())
    return rows;
  const db::Result r = conn.exec(parts.join(QStringLiteral(" UNION ALL ")) + QStringLiteral(" ORDER BY 1, 4, 3"), params);
  for (int i = 0; i < r.rows(); ++i) {
    AllocationRow row;
    row.table = r.text(i, 1).toUpper();
    row.rowpos = static_cast<long long>(r.value(i, 2).toDouble());
    row.received = r.value(i, 4).toDouble();
    row.free = r.value(i, 5).toDouble();
    row.consumed = r.value(i, 6).toDouble();
    row.cfact = r.value(i, 7).toDouble();
    const double landed = r.value(i, 8).toDouble();
    row.rate = row.free != 0 ? row.received * landed / (row.received + row.free) : landed;
    row.batch = r.text(i, 9);
    row.expiry = r.is_null(i, 10) ? QDate() : r.value(i, 10).toDateTime().date();
    rows << row;
  }
  return rows;
}

// Marks the row at once (part of it, or used up), or lists the share for the document.
void mark_allocated(db::Connection& conn, const AllocationRequest& request, const AllocationRow& row, double taken,
                    bool used_up, QList<AllocatedRow>& allocation)
{
  if (request.line >= 1) {
    allocation.append({request.line, row.table, row.rowpos, taken / row.cfact});
    return;
  }
  if (used_up)
    conn.exec(QStringLiteral("UPDATE %1 SET issue = COALESCE(rcvd, 0) + COALESCE(foc, 0) WHERE rowpos = $1").arg(row.table.toLower()),
              {Value(row.rowpos)});
  else
    conn.exec(QStringLiteral("UPDATE %1 SET issue = COALESCE(issue, 0) + $1 WHERE rowpos = $2").arg(row.table.toLower()),
              {Value(taken / row.cfact), Value(row.rowpos)});
}

} // namespace

double ALLOCATE_ISSUE_BATCHES(AppContext& ctx, const AllocationRequest& request, QList<AllocatedRow>& allocation,
                              QString& batch, QDate& expiry)
{
  db::Connection& conn = ctx.CS_BRIMVALETTA;
  const QList<AllocationRow> rows = allocation_rows(conn, request, batch, expiry);
  if (rows.isEmpty())
    return request.default_rate;
  db::Transaction tx(conn);
  const bool batch_given = !batch.isEmpty();
  double left = request.quantity;
  double sum = 0;
  double rate = 0;
  for (const AllocationRow& row : rows) {
    rate = row.rate;
    if (!batch_given && batch.isEmpty() && !row.batch.isEmpty()) {
      batch = row.batch;
      expiry = row.expiry.isValid() ? row.expiry : ctx.YEAR_FROM.addDays(365);
    }
    const double remaining = row.received + row.free - row.consumed;
    if (remaining >= left) {
      mark_allocated(conn, request, row, left, false, allocation);
      sum += rate * left;
      left = 0;
      break;
    }
    sum += remaining * rate;
    left -= remaining;
    mark_allocated(conn, request, row, remaining, true, allocation);
  }
  tx.commit();
  if (request.quantity == 0)
    return decimal_round(rate, 4, false);
  return decimal_round((sum + left * rate) / request.quantity, 4, false);
}

bool CHECK_STOCK_AVAILABLE(AppContext& ctx, const AvailabilityCheck& check)
{
  db::Connection& conn = ctx.CS_BRIMVALETTA;
  const int company = ctx.mCOMPANY_NUMBER;
  if (check.batch_mode) {
    QString sql = QStringLiteral("SELECT batch, COALESCE(sum(COALESCE(rcvd, 0) - COALESCE(issue, 0)), 0) FROM st_day_batch "
                                 "WHERE company = $1 AND ofac = $2 AND icode = $3");
    QList<Value> params{Value(company), Value(check.store), Value(check.item)};
    if (!check.batch.isEmpty()) {
      params << Value(check.batch);
      sql += QStringLiteral(" AND COALESCE(batch, '') = $%1").arg(params.size());
    }
    if (check.expiry.isValid()) {
      params << Value(check.expiry);
      sql += QStringLiteral(" AND expiry::date = $%1::date").arg(params.size());
    }
    sql += QStringLiteral(" GROUP BY batch HAVING sum(COALESCE(rcvd, 0) - COALESCE(issue, 0)) > 0 "
                          "ORDER BY min(expiry) NULLS LAST, batch");
    const db::Result r = conn.exec(sql, params);
    const double balance = r.rows() > 0 ? r.value(0, 1).toDouble() : 0;
    if (r.rows() > 0 && check.required <= check.add_back + decimal_round(balance, 3, false))
      return true;
    show_shortage(ctx, check.item_name, check.required, QStringLiteral("Quantity in batch : ") + plain_quantity(balance));
    return false;
  }
  if (check.required <= 0)
    return true;
  const db::Result r = conn.exec(QStringLiteral("SELECT balqty FROM st_day_itm_bal($1, $2, $3, $4)"),
                                 {Value(company), Value(check.store), Value(check.item),
                                  Value(check.date.toString(QStringLiteral("yyyyMMdd")))});
  double total = check.add_back;
  for (int i = 0; i < r.rows(); ++i) {
    const double balance = r.value(i, 0).toDouble();
    if (check.required <= check.add_back + decimal_round(balance, 3, false))
      return true;
    total += balance;
  }
  show_shortage(ctx, check.item_name, check.required, QStringLiteral("Quantity at hand : ") + plain_quantity(total));
  return false;
}

} // namespace stores
