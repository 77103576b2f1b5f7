#pragma once

#include "db/db_connection.h"

#include <QDate>
#include <QString>

namespace schema {

// The opening-balance table of a financial year: ST_DAY_OPBAL + year of the first day + "_" + year
// of the last day. ST_DAY_OPBAL itself holds the opening stock before the first financial year.
QString opening_table_name(const QDate& year_from, const QDate& year_to);

// Writes the opening stock of the new year from `year_from` to `year_to`: every store's closing
// quantity and value of the previous year per company, store, item and batch (or, without a
// previous year, the balance of ST_DAY_OPBAL before the new year). The year's opening-balance
// table is made by this routine when missing, in the layout of ST_DAY_OPBAL, and emptied before it
// is filled, so that running it again gives the same rows; all of it is one transaction. Throws
// db::Error (nothing written) when the database keeps no stores data (no ST_DAY_OPBAL) or the
// previous year's opening table is missing.
void CARRY_OPENING_STOCK(db::Connection& conn, int company, const QDate& year_from, const QDate& year_to);

// Writes into every item (STNAME.WH) the stores in which it has moved, each in apostrophes, comma
// separated, in the stores' order ('A','C'); Null for an item that never moved. Nothing happens
// while the company has no store.
void FILL_ITEM_WAREHOUSES(db::Connection& conn);

} // namespace schema
