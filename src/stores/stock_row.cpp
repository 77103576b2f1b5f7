/*
 * Turns one line of a store's stock table into a net quantity and a cost per base unit. The map
 * binds the table's columns to the fields of StockRow, and the two calculations work on the filled
 * row alone, without the database. landed_unit_rate divides the line's amounts by
 * net_received_qty, so a change to how the quantity is netted also moves the rates.
 */
#include "stores/stock_row.h"

namespace stores {
namespace {

// A factor or rate that is 0 means 1, as an empty one does: nothing is worth nothing per unit.
double one_when_zero(double value)
{
  return value == 0 ? 1 : value;
}

// An amount of the whole line shared by the quantity, which counts as 1 when it is 0.
double per_unit(double amount, double quantity)
{
  return amount / one_when_zero(quantity);
}

} // namespace

db::RecordMap<StockRow> stock_row_map(const QString& table)
{
  db::RecordMap<StockRow> map(table);
  // The column "short" goes to the field shortage, as short is a C++ keyword.
  map.key("rowpos", &StockRow::rowpos)
    .column("vcdt", &StockRow::vcdt)
    .column("rcvd", &StockRow::rcvd)
    .column("foc", &StockRow::foc)
    .column("reject", &StockRow::reject)
    .column("short", &StockRow::shortage)
    .column("shortpcnt", &StockRow::shortpcnt)
    .column("qcreject", &StockRow::qcreject)
    .column("qcshort", &StockRow::qcshort)
    .column("cfact", &StockRow::cfact)
    .column("rate", &StockRow::rate)
    .column("currency_rate", &StockRow::currency_rate)
    .column("excise", &StockRow::excise)
    .column("excisepcnt", &StockRow::excisepcnt)
    .column("excess", &StockRow::excess)
    .column("excesspcnt", &StockRow::excesspcnt)
    .column("discount", &StockRow::discount)
    .column("discpcnt", &StockRow::discpcnt)
    .column("tax", &StockRow::tax)
    .column("taxpcnt", &StockRow::taxpcnt)
    .column("other", &StockRow::other)
    .column("otherpcnt", &StockRow::otherpcnt)
    .column("nonovhd", &StockRow::nonovhd)
    .column("nonovhd1", &StockRow::nonovhd1)
    .column("nonovhd2", &StockRow::nonovhd2)
    .column("nonovhd3", &StockRow::nonovhd3)
    .column("nonovhd4", &StockRow::nonovhd4)
    .column("nonovhd5", &StockRow::nonovhd5)
    .column("nonovhd6", &StockRow::nonovhd6)
    .column("nonovhd7", &StockRow::nonovhd7)
    .column("ovhd", &StockRow::ovhd)
    .column("org_rt", &StockRow::org_rt);
  return map;
}

double net_received_qty(const StockRow& row, bool with_free)
{
  // 100 received with 3 rejected, 5 percent short and a factor of 12 give (100 - 3 - 5) * 12 =
  // 1104 base units.
  const double shortage = row.shortpcnt == 1 ? row.rcvd * row.shortage / 100 : row.shortage;
  const double received = row.rcvd + (with_free ? row.foc : 0);
  return (received - row.reject - shortage - row.qcreject - row.qcshort) * one_when_zero(row.cfact);
}

double landed_unit_rate(const StockRow& row)
{
  // The free quantity is left out of this divisor; when it comes to 0, per_unit takes each amount
  // whole.
  const double d = net_received_qty(row, false);
  const bool late = row.vcdt.isValid() && row.vcdt >= kFurtherChargesFrom;
  const auto from_cut_over = [late](double amount) { return late ? amount : 0; };

  // Each percentage is taken of what the steps before it built, so their order matters: a rate of
  // 100 with excise 10, cess 2, discount 10 and tax 5 percent goes to 110.2, then 99.18, then
  // 104.139.
  double excise = row.excisepcnt != 0 ? row.rate * row.excise / 100 : per_unit(row.excise, d);
  excise += from_cut_over(per_unit(row.nonovhd + row.nonovhd1, d));
  double cess = row.excesspcnt != 0 ? excise * row.excess / 100 : per_unit(row.excess, d);
  cess += from_cut_over(per_unit(row.nonovhd2 + row.nonovhd7, d));
  double base = row.rate + excise + cess;
  const double discount = row.discpcnt != 0 ? base * row.discount / 100 : per_unit(row.discount, d);
  base -= discount;
  const double tax = row.taxpcnt != 0 ? base * row.tax / 100 : per_unit(row.tax, d);
  base += tax;
  // Raises only the sum that a percentage in OTHER is taken of; it is not added to base.
  const double further = from_cut_over(per_unit(row.nonovhd3 + row.nonovhd4 + row.nonovhd5 + row.nonovhd6, d));
  const double other = row.otherpcnt != 0 ? (base + further) * row.other / 100 : per_unit(row.other, d);
  base += other;

  const double currency = one_when_zero(row.currency_rate);
  const double factor = one_when_zero(row.cfact);
  // The four charges that entered through excise and cess come off again, shared over the quantity
  // with the free goods. With no free goods and a factor of 1 they cancel, and only what they
  // added to the percentages stays.
  const double taken_out = from_cut_over(
    per_unit((row.nonovhd + row.nonovhd1 + row.nonovhd2 + row.nonovhd7) * currency, net_received_qty(row, true)));
  return base * currency / factor + row.ovhd / factor + row.org_rt - taken_out;
}

} // namespace stores
