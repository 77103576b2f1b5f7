#pragma once

#include "schema/yearwise_store.h"

namespace stores {

// The stock tables the database has of the store (of every store when none is named), oldest
// year first.
QList<schema::StockTable> store_stock_tables(db::Connection& conn, int company, const QString& store = {});

} // namespace stores
