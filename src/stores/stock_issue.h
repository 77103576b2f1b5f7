#pragma once

#include "db/db_connection.h"
#include "stores/issue_rates.h"
#include "stores/issue_walk.h"

#include <QDate>
#include <QString>

struct AppContext;

namespace stores {

// Quantities consumed on a receipt row (ISSUE) are kept in the unit of the row, as RCVD is: a
// receipt of 10 boxes of 12 is used up at ISSUE 10. Every routine here reads them times the
// row's conversion factor and adds what it takes divided by it.

// Takes `quantity` (base units) from the opening stock of the item in the store and gives back
// what the opening stock could not supply; a negative quantity is returned to it (and gives 0).
// `item` is bound, never pasted into the statement.
void ISSUE_OPENING_STOCK(db::Connection& conn, int company, const QString& store, const QString& item, double& quantity);

// The company's method: EVALU of the company row, first in first out when empty.
int valuation_method(AppContext& ctx);

// One item line of an issue document.
struct IssueLine {
  QString kind;         // "O" issue; anything else needs no valuation
  QString store;
  QString item;         // item code
  QString item_name;    // for the messages
  QDate date;
  double quantity = 0;  // base units
  QString year_table;   // the store's stock table of the current financial year
  QString batch;
  QDate expiry;         // of the batch; invalid when the batch has none
};

// Values the issue by `method` and marks what it consumed on the receipts and the opening stock,
// all in one transaction, under the item's issue lock taken before the stock is read: another
// issue or allocation of the item waits until this one is committed, and then works on what it
// left. True with the issue rate in `rate`; false after a message when the stock does not cover it
// or part of it lies where the method cannot value it (nothing marked), and false without a
// message for anything but an issue of a quantity (rate untouched).
bool value_stock_issue(AppContext& ctx, int method, const IssueLine& line, double& rate);

// value_stock_issue by the company's method.
bool VALUE_STOCK_ISSUE(AppContext& ctx, const IssueLine& line, double& rate);

} // namespace stores
