#pragma once

#include "db/db_connection.h"
#include "stores/stock_row.h"

#include <QDate>
#include <QString>

#include <optional>

struct AppContext;

namespace stores {

// Quantities consumed on a receipt row (ISSUE) are kept in the unit of the row, as RCVD is: a
// receipt of 10 boxes of 12 is used up at ISSUE 10. Every routine here reads them times the
// row's conversion factor and adds what it takes divided by it.

// The net received quantity of the row as the valuation routines take it: the percentage
// shortage is a share of what is left after rejection, the free quantity is added when asked,
// and the result is in base units when asked (an empty factor counts as 1).
double NET_RECEIVED_QTY(const StockRow& row, bool with_free, bool with_factor);

// The arguments of the valuation's own landed rate: charges are texts, a number being an amount
// for the whole receipt and a number followed by "%" a percentage.
struct LandedRateArgs {
  double rate = 0;
  QString discount;
  QString tax;
  double overhead = 0;
  double net_qty = 0;
  QString excise;
  QString cess;
  QString other;
  QString kind;            // "O" leaves the extra amounts out
  QDate voucher_date;      // before 1 October 2007 (or empty) leaves them out as well
  double extra1 = 0;
  double extra2 = 0;
  std::optional<double> currency_rate; // empty counts as 1
  double factor = 1;       // 0: the rate stays per unit of the row
  double extra_rate = 0;
};
double LANDED_UNIT_RATE(const LandedRateArgs& args);

// Takes `quantity` (base units) from the opening stock of the item in the store and gives back
// what the opening stock could not supply; a negative quantity is returned to it (and gives 0).
// `item` is bound, never pasted into the statement.
void ISSUE_OPENING_STOCK(db::Connection& conn, int company, const QString& store, const QString& item, double& quantity);

// Valuation methods of the company (EVALU).
enum ValuationMethod { kAverage = 1, kFifo = 2, kLifo = 3, kNoValuation = 4, kWeightedAverage = 5 };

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
// all in one transaction. True with the issue rate in `rate`; false after a message when the
// stock does not cover it or part of it lies where the method cannot value it (nothing marked),
// and false without a message for anything but an issue of a quantity (rate untouched).
bool value_stock_issue(AppContext& ctx, int method, const IssueLine& line, double& rate);

// value_stock_issue by the company's method.
bool VALUE_STOCK_ISSUE(AppContext& ctx, const IssueLine& line, double& rate);

} // namespace stores
