/*
 * Supplies the choices for correcting a batch's expiry date, then makes the change. The queries
 * narrow step by step: warehouse codes, the batch-issued items of one warehouse, and that item's
 * batches with a balance. The update then covers the opening stock and each of the store's stock
 * tables in a single transaction.
 */
#include "stores/batch_expiry.h"

#include "db/column_of.h"
#include "db/db_connection.h"
#include "stores/store_tables.h"

namespace stores {

QStringList warehouse_codes(db::Connection& conn)
{
  const db::Result r = conn.exec(QStringLiteral("SELECT DISTINCT abvr FROM parameter WHERE type = 'F' AND COALESCE(abvr, '') <> '' "
                                                "ORDER BY abvr"));
  return db::column_of(r);
}

// The quotes around the code make it match whole entries: DEPO is not found in a list holding just
// 'DEPO2'.
QList<ItemEntry> batch_items_of(db::Connection& conn, const QString& store)
{
  // WH lists the warehouses as 'MAIN','DEPO', so the code is looked for with its apostrophes.
  const db::Result r = conn.exec(QStringLiteral("SELECT icode, item FROM stname WHERE COALESCE(batchissue, 0) = 1 "
                                                "AND strpos(COALESCE(wh, ''), '''' || $1 || '''') > 0 ORDER BY item"),
                                 {Value(store)});
  QList<ItemEntry> items;
  for (int i = 0; i < r.rows(); ++i)
    items.append({r.text(i, 0), r.text(i, 1)});
  return items;
}

QList<BatchEntry> batches_with_stock(db::Connection& conn, int company, const QString& store, const QString& item)
{
  const db::Result r = conn.exec(
    QStringLiteral("SELECT batch, expiry FROM st_day_batch WHERE company = $1 AND ofac = $2 AND icode = $3 "
                   "AND COALESCE(batch, '') <> '' GROUP BY batch, expiry HAVING round(sum(rcvd - issue), 3) <> 0 "
                   "ORDER BY expiry, batch"),
    {Value(company), Value(store), Value(item)});
  QList<BatchEntry> batches;
  for (int i = 0; i < r.rows(); ++i)
    batches.append({r.text(i, 0), r.is_null(i, 1) ? QDate() : r.value(i, 1).toDate()});
  return batches;
}

// Rows are matched by batch whatever expiry they hold, so differing dates of one batch become the
// same. Returns the rows changed over all tables, 0 when nothing matched.
int change_batch_expiry(db::Connection& conn, int company, const QString& store, const QString& item, const QString& batch,
                        const QDate& expiry)
{
  const QList<schema::StockTable> tables = store_stock_tables(conn, company, store);
  // The store comes last because only the opening stock statement uses $5; the stock tables,
  // already picked by store, take the first four values.
  const QList<Value> values{Value(expiry), Value(company), Value(item), Value(batch), Value(store)};
  db::Transaction tx(conn);
  // The batch's opening stock is the warehouse's too: a batch held only as opening stock is
  // offered with the others, and its expiry changes with them.
  long long changed = conn.exec(QStringLiteral("UPDATE st_day_opbal SET expiry = $1 WHERE company = $2 AND icode = $3 "
                                               "AND batch = $4 AND ofac = $5"),
                                values)
                        .affected_rows();
  for (const schema::StockTable& table : tables)
    changed += conn.exec(QStringLiteral("UPDATE %1 SET expiry = $1 WHERE company = $2 AND icode = $3 AND batch = $4")
                           .arg(table.name.toLower()),
                         values.mid(0, 4))
                 .affected_rows();
  tx.commit();
  return static_cast<int>(changed);
}

} // namespace stores
