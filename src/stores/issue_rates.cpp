/*
 * Works out what one unit of a receipt costs once its charges are spread over the net quantity.
 * receipt_cost fills a ReceiptCost from a stock row, LANDED_UNIT_RATE fills one from entry texts,
 * and receipt_landed_rate does the arithmetic for both. Nothing is rounded here.
 */
#include "stores/issue_rates.h"

#include "db/value.h"

namespace stores {

double NET_RECEIVED_QTY(const StockRow& row, bool with_free, bool with_factor)
{
  // With 100 received, 10 rejected and a 5 percent shortage, 85.5 remain. Free units join later
  // and bear no shortage, but the factor multiplies them too.
  double n = row.rcvd - row.reject;
  n -= row.shortpcnt == 1 ? n * row.shortage / 100 : row.shortage;
  n -= row.qcreject + row.qcshort;
  if (with_free)
    n += row.foc;
  return with_factor ? n * (row.cfact == 0 ? 1 : row.cfact) : n;
}

double receipt_landed_rate(const ReceiptCost& cost)
{
  const double q = cost.net_qty == 0 ? 1 : cost.net_qty;
  const double extra1 = cost.with_extras && cost.net_qty != 0 ? cost.extra1 : 0;
  const double extra2 = cost.with_extras && cost.net_qty != 0 ? cost.extra2 : 0;
  const auto share = [q](const Charge& charge) { return charge.value / q; };
  // The order matters, as discount, tax and other each work on the rate reached so far: 100 with
  // excise 10%, cess 2%, discount 5% and tax 10% runs 110, 110.2, 104.69, 115.159.
  double r = cost.rate;
  const double excise = cost.excise.percent ? r * cost.excise.value / 100 : 0;
  r += cost.excise.percent ? excise : share(cost.excise);
  r += extra1 / q;
  r += cost.cess.percent ? excise * cost.cess.value / 100 : share(cost.cess);
  r += extra2 / q;
  r -= cost.discount.percent ? r * cost.discount.value / 100 : share(cost.discount);
  for (const Charge* charge : {&cost.tax, &cost.other})
    r += charge->percent ? r * charge->value / 100 : share(*charge);
  const double g = (r * q - (extra1 + extra2)) * cost.currency_rate;
  // Overhead and the extra rate are added after the currency conversion, so neither is converted;
  // only overhead is divided by the factor.
  const double per_unit = g / q + cost.overhead;
  return (cost.factor != 0 ? per_unit / cost.factor : per_unit) + cost.extra_rate;
}

ReceiptCost receipt_cost(const StockRow& row)
{
  const auto charge = [](double value, int flag) { return Charge{value, flag != 0}; };
  ReceiptCost cost;
  cost.rate = row.rate;
  cost.excise = charge(row.excise, row.excisepcnt);
  cost.cess = charge(row.excess, row.excesspcnt);
  cost.discount = charge(row.discount, row.discpcnt);
  cost.tax = charge(row.tax, row.taxpcnt);
  cost.other = charge(row.other, row.otherpcnt);
  cost.overhead = row.ovhd;
  // Kept in the row's unit because receipt_landed_rate divides by the factor later; applying it
  // here too would count it twice in the amount charges.
  cost.net_qty = NET_RECEIVED_QTY(row, true, false);
  cost.currency_rate = row.currency_rate;
  cost.factor = row.cfact == 0 ? 1 : row.cfact;
  cost.extra_rate = row.org_rt;
  return cost;
}

Charge read_charge(const QString& text)
{
  QString t = text.trimmed();
  Charge charge;
  charge.percent = t.endsWith(u'%');
  if (charge.percent)
    t.chop(1);
  charge.value = Value(t).toDouble();
  return charge;
}

double LANDED_UNIT_RATE(const LandedRateArgs& args)
{
  ReceiptCost cost;
  cost.rate = args.rate;
  cost.excise = read_charge(args.excise);
  cost.cess = read_charge(args.cess);
  cost.discount = read_charge(args.discount);
  cost.tax = read_charge(args.tax);
  cost.other = read_charge(args.other);
  cost.overhead = args.overhead;
  cost.net_qty = args.net_qty;
  cost.with_extras = args.kind != QStringLiteral("O") && args.voucher_date.isValid() && args.voucher_date >= kFurtherChargesFrom;
  cost.extra1 = args.extra1;
  cost.extra2 = args.extra2;
  cost.currency_rate = args.currency_rate.value_or(1);
  cost.factor = args.factor;
  cost.extra_rate = args.extra_rate;
  return receipt_landed_rate(cost);
}

} // namespace stores
