/*
 * Works out the per-case figures of a bottling line and the amounts that follow from them. When
 * rates are copied, copy_shared_rates has to run first, because the quantity, price and charge
 * steps read pack, freight and discount back from the line. Those steps fill a Figures, whose
 * total and amounts are then taken from the quantity. Rounding is half to even throughout.
 */
#include "bottling/valuation_steps.h"

#include "bottling/bottle_kinds.h"
#include "bottling/company_rules.h"
#include "common/decimal_rounding.h"

namespace bottling::valuation {

double Figures::total() const
{
  // The discount is the one figure taken off. Only the product is rounded: 10.333 a case for 3
  // cases gives 31.00, where rounding per case first would give 30.99.
  const double per_case =
    rate + fin + ins + bed + sed + edc + shec + frt + roc - disc + cst + lst + schg + tcess + oth + clr + prm + agc;
  return round_half_even(per_case * q, 2);
}

bool copies_rates(const ValuationCall& call)
{
  return call.options.contains(u'R');
}

bool writes_amounts(const ValuationCall& call)
{
  return call.options.contains(u'V');
}

bool is_goods_inward(const QString& kind)
{
  return kind == u'I';
}

QDate valuation_day(const BottleLine& line, const ValuationCall& call, const QDate& today)
{
  if (line.rate_chart_row)
    return line.wef.isValid() ? line.wef : today;
  // The rate summary names itself as caller but is treated like no caller, so the document's day
  // is not used for it.
  if (call.caller.isEmpty() || call.caller == kRateSummaryCaller)
    return today;
  return line.edt;
}

namespace {

// A percentage other than 0 takes precedence over the amount per case. With 2 percent, a filled
// rate of 333 and freight of 10, a route group company gets 2% of 343, or 6.86; another gets 6.66,
// or 7 where the discount goes in whole units.
double extra_discount(const ValuationCall& call, int company)
{
  const double percent = call.extra_discount_percent;
  if (percent == 0)
    return round_half_even(call.extra_discount_per_case, 2);
  if (route_group(company))
    return round_half_even(percent / 100 * (call.rates.frt + call.rates.filledrate), 3);
  const int decimals = whole_unit_extra_discount(company) ? 0 : 2;
  return round_half_even(percent / 100 * call.rates.filledrate, decimals);
}

} // namespace

void copy_shared_rates(BottleLine& line, const ValuationCall& call, int company)
{
  const BottleLine& s = call.rates;
  line.frtin = round_half_even(s.frtin, 2);
  line.shelltp = s.shelltp.isNull() ? QStringLiteral("P") : s.shelltp;
  line.frt = call.freight_waiver != 0 || call.no_freight ? 0 : round_half_even(s.frt, 2);
  line.roc = round_half_even(s.roc, 2);
  // The extra discount is added after this rounding, so the third decimal of a route group's
  // discount is kept.
  line.discount = round_half_even(s.discount, 2);
  if (kind_in_set(call.kind, kinds::kExtraDiscount))
    line.discount += extra_discount(call, company);
  line.cst = round_half_even(s.cst, 2);
  line.lst = round_half_even(s.lst, 2);
  // A Null pack is stored as 0, which changes how quantity treats it: expired and broken bottles
  // then add nothing instead of a case each.
  line.pack = round_half_even(s.pack.value_or(0), 0);
  line.edpack = round_half_even(s.edpack, 0);
  line.slcode = call.sale_account_from_slcode ? s.slcode : s.saleac;
  line.saletaxac = s.saletaxac;
}

double quantity(const BottleLine& line, const ValuationCall& call, int company)
{
  if (call.kind.isEmpty())
    return 1;
  const double pack = line.pack.value_or(0);
  // With a pack of 24, 10 cases and 12 loose bottles give 10.5; without a pack size loose bottles
  // do not count.
  double q = line.complete + (pack > 0 ? line.bottle / pack : 0);
  // In the last two terms a Null pack is one bottle a case, and a pack of 0 adds nothing.
  const double per_case = line.pack.value_or(1);
  if (per_case == 0)
    return q;
  if (kind_in_set(call.kind, kinds::kExpiredCount))
    q += line.expbot / per_case;
  if (return_breakage_in_quantity(company) && call.caller == kBottleEntryCaller
      && kind_in_set(call.kind, kinds::kSaleReturns))
    q += (line.leak + line.burst + line.brkbot + line.rejbot + line.shortbot + line.openbs) / per_case;
  return q;
}

Figures price_figures(const BottleLine& line, const ValuationCall& call, int company, int rate_decimals)
{
  Figures f;
  f.q = quantity(line, call, company);
  f.rate = round_half_even(line.filledrate, rate_decimals);
  f.fin = round_half_even(line.frtin, 8);
  f.ins = call.kind.isEmpty() ? 0 : round_half_even(line.insurance, 8);
  return f;
}

void charge_figures(Figures& f, const BottleLine& line, const ValuationCall& call)
{
  f.disc = line.discount;
  f.frt = call.no_freight ? 0 : line.frt;
  f.roc = line.roc;
  // For other kinds the fees stay 0, so total can add them without asking for the kind.
  if (is_goods_inward(call.kind)) {
    f.clr = line.clearancefee;
    f.prm = line.permitfee;
    f.agc = line.agentcomm;
  }
}

bool valued_line(const QString& kind, const QString& series)
{
  return kind_in_set(kind, kinds::kValued) || (kind == u'J' && series.endsWith(u'.'));
}

// The cess and other tax must already be in the figures, as neither price_figures nor
// charge_figures sets them. Each amount is rounded by itself, so their sum can differ slightly
// from total, which rounds once.
void write_valued_amounts(BottleLine& line, const Figures& f, const QString& kind)
{
  line.filledamt = round_half_even(f.rate * f.q, 2);
  line.frtinamt = round_half_even(f.fin * f.q, 2);
  line.frtamt = round_half_even(f.frt * f.q, 2);
  line.rocamt = round_half_even(f.roc * f.q, 2);
  line.discountam = round_half_even(f.disc * f.q, 2);
  line.taxcessamt = round_half_even(f.tcess * f.q, 2);
  line.othertaxamt = round_half_even(f.oth * f.q, 2);
  if (is_goods_inward(kind)) {
    line.clearancefeeamt = round_half_even(f.clr * f.q, 2);
    line.permitfeeamt = round_half_even(f.prm * f.q, 2);
    line.agentcommamt = round_half_even(f.agc * f.q, 2);
  }
}

// With 2 shells, 3 cases of 24, 5 loose bottles and 1 leaking, 5 shells and 78 bottles are valued;
// at rates of 100 and 2 that makes 656.
double plain_empties_amount(const BottleLine& line)
{
  const double pack = line.pack.value_or(0);
  return round_half_even(line.shellrate * (line.shell + line.complete)
                           + line.bottlerate * (line.complete * pack + line.bottle + line.leak + line.expbot),
                         2);
}

void entered_tax_per_case(Figures& f, const ValuationCall& call)
{
  // Needs the quantity and the entered amount in the figures, and must run once only, as it
  // divides in place. An amount of 100 on 3 cases becomes 33.333333, and six decimals bring the
  // total back to 100.00.
  if (is_goods_inward(call.kind) && call.tax_as_amounts && f.q != 0)
    f.lst = round_half_even(f.lst / f.q, 6);
}

} // namespace bottling::valuation
