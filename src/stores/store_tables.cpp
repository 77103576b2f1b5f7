/*
 * Narrows the schema's list of stock tables to those that exist and, if one is named, one store.
 */
#include "stores/store_tables.h"

namespace stores {

QList<schema::StockTable> store_stock_tables(db::Connection& conn, int company, const QString& store)
{
  schema::StockTableFilter filter;
  if (!store.isEmpty())
    filter.stores = QStringList{store};
  filter.existing_only = true;
  return schema::stock_tables(conn, company, filter);
}

} // namespace stores
