#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

namespace db {
class Connection;
}

namespace stores {

// The codes of the warehouses, each once, in code order.
QStringList warehouse_codes(db::Connection& conn);

struct ItemEntry {
  QString code;
  QString name;
};
// The batch-wise items that moved in the warehouse, by name.
QList<ItemEntry> batch_items_of(db::Connection& conn, const QString& store);

struct BatchEntry {
  QString batch;
  QDate expiry;
};
// The batches of the item in the warehouse that still hold stock (to three decimals), earliest
// expiry first.
QList<BatchEntry> batches_with_stock(db::Connection& conn, int company, const QString& store, const QString& item);

// Gives the batch of the item a new expiry in the warehouse's opening stock and every year's stock
// table of the warehouse, in one transaction. Returns the rows changed: 0 when the batch has no
// row there (another workstation changed it meanwhile).
int change_batch_expiry(db::Connection& conn, int company, const QString& store, const QString& item, const QString& batch,
                        const QDate& expiry);

} // namespace stores
