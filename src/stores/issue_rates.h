#pragma once

#include "stores/stock_row.h"

#include <QDate>
#include <QString>

#include <optional>

namespace stores {

// The net received quantity of the row as the valuation routines take it: the percentage
// shortage is a share of what is left after rejection, the free quantity is added when asked,
// and the result is in base units when asked (an empty factor counts as 1).
double NET_RECEIVED_QTY(const StockRow& row, bool with_free, bool with_factor);

// A charge of a receipt: an amount for the whole receipt, or a percentage.
struct Charge {
  double value = 0;
  bool percent = false;
};

// What the valuation's own landed rate is worked from, every charge typed.
struct ReceiptCost {
  double rate = 0;
  Charge excise;
  Charge cess;             // a percentage cess is a share of a percentage excise only
  Charge discount;
  Charge tax;
  Charge other;
  double overhead = 0;     // per unit of the row
  double net_qty = 0;      // amounts are shared by it (by 1 when it is 0)
  bool with_extras = false; // the two extra amounts count
  double extra1 = 0;
  double extra2 = 0;
  double currency_rate = 1;
  double factor = 1;       // 0: the rate stays per unit of the row
  double extra_rate = 0;   // added per base unit
};

// The cost of one base unit of the receipt in the company currency.
double receipt_landed_rate(const ReceiptCost& cost);

// The costs of a stock row as the valuation reads them: its charges with their flags, its
// overhead, its net quantity with the free quantity in the unit of the row, its factor and further
// rate; the extra amounts left out.
ReceiptCost receipt_cost(const StockRow& row);

// The arguments of the valuation's landed rate as the suite's entry screens hand them over:
// charges are texts, a number being an amount for the whole receipt and a number followed by "%"
// a percentage.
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

// A charge text: its number, and whether a "%" follows it.
Charge read_charge(const QString& text);

} // namespace stores
