#pragma once

#include "db/record_map.h"

#include <QDate>
#include <QString>

namespace stores {

// One line of a store's stock table as its quantities and its landed unit rate read it. An empty
// number reads as 0, an empty conversion factor and currency rate as 1 (their initialisers); a
// percentage flag (SHORTPCNT, DISCPCNT ...) is set when it is not 0.
struct StockRow {
  int rowpos = 0;
  QDate vcdt; // the voucher's day; invalid when empty, which counts as before the cut-over
  double rcvd = 0;
  double foc = 0;
  double reject = 0;
  double shortage = 0; // SHORT: a quantity, or with SHORTPCNT 1 a percentage of RCVD
  int shortpcnt = 0;
  double qcreject = 0;
  double qcshort = 0;
  double cfact = 1; // base units per unit of the line
  double rate = 0;
  double currency_rate = 1;
  double excise = 0;
  int excisepcnt = 0;
  double excess = 0; // the cess on the excise
  int excesspcnt = 0;
  double discount = 0;
  int discpcnt = 0;
  double tax = 0;
  int taxpcnt = 0;
  double other = 0;
  int otherpcnt = 0;
  // Further charge amounts of the line: NONOVHD, NONOVHD1 ... NONOVHD7.
  double nonovhd = 0;
  double nonovhd1 = 0;
  double nonovhd2 = 0;
  double nonovhd3 = 0;
  double nonovhd4 = 0;
  double nonovhd5 = 0;
  double nonovhd6 = 0;
  double nonovhd7 = 0;
  double ovhd = 0;
  double org_rt = 0;
};

// The columns of a StockRow in the stock table `table`.
db::RecordMap<StockRow> stock_row_map(const QString& table);

// The received quantity less rejections, shortage and quality losses, with the free quantity when
// asked, in base units.
double net_received_qty(const StockRow& row, bool with_free);

// The cost of one base unit of the line in the company currency (the rule the stock statements
// evaluate through schema::landed_unit_rate_sql).
double landed_unit_rate(const StockRow& row);

// The first voucher day from which the further charge amounts enter the landed unit rate.
inline const QDate kFurtherChargesFrom{2007, 10, 1};

} // namespace stores
