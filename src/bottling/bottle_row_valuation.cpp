// The valuation of a bottling line before GST: excise duty and its cesses, sales taxes by company
// and date, surcharge and tax cess.
#include "bottling/bottle_kinds.h"
#include "bottling/company_rules.h"
#include "bottling/valuation_steps.h"
#include "common/decimal_rounding.h"

namespace bottling {
namespace {

using valuation::Figures;

// Purchases always bear excise; excisable plant documents when the company is in the excise
// group or the series names a sub-series other than C or ".".
bool excise_applies(const QString& kind, const QString& series, int company)
{
  if (kind_in_set(kind, kinds::kPurchases))
    return true;
  if (!kind_in_set(kind, kinds::kExcisable))
    return false;
  // Only a series of ten or more characters can name a sub-series; a shorter one never makes the
  // document excisable by itself, whatever its last character.
  const bool excise_series = series.size() > 9 && !series.endsWith(u'C') && !series.endsWith(u'.');
  return excise_group(company) || excise_series;
}

bool education_cess_day(const BottleLine& line)
{
  // The comparison is strict: a line dated on the limit day itself bears no education cess, nor
  // does one without a valid date.
  return line.edt.isValid() && line.edt > kEducationCessAfter;
}

// Clears rates and amounts together, so that no rate remains beside a zero amount, or the reverse.
void clear_excise(BottleLine& line)
{
  line.bed = line.bedamt = line.sed = line.sedamt = 0;
  line.edcess = line.edcessamt = line.shedcess = line.shedcessamt = 0;
}

// Overwrites the line's own rates with those of call.rates, rounded to the precision the line
// keeps. The figures are worked out from the line afterwards, so they use the rounded rates.
void copy_excise_era_rates(BottleLine& line, const ValuationCall& call, int company)
{
  const BottleLine& s = call.rates;
  line.filledrate = round_half_even(s.filledrate, 2);
  line.bottlerate = round_half_even(s.bottlerate, 2);
  line.shellrate = round_half_even(s.shellrate, 2);
  // The small addition lifts a price lying on a half upwards before half-even rounding: at two
  // decimals 12.345 becomes 12.34505 and rounds to 12.35, where half-even alone would give 12.34.
  line.mrp = round_half_even(s.mrp + 0.00005, mrp_two_decimals(company) ? 2 : 4);
  line.excisetp = s.excisetp;
  line.excise = round_half_even(s.excise, 2);
  if (excise_applies(call.kind, line.series, company)) {
    line.bed = round_half_even(s.bed, 2);
    line.sed = round_half_even(s.sed, 2);
    line.shedcess = round_half_even(s.shedcess, 2);
    line.edcess = education_cess_day(line) ? round_half_even(s.edcess, 2) : 0;
  } else {
    // The excise group keeps the basic duty that was entered on the line.
    const double bed = line.bed, bedamt = line.bedamt;
    // This wipes all the duty fields, which is why the basic duty was put aside just before.
    clear_excise(line);
    if (excise_group(company)) {
      line.bed = bed;
      line.bedamt = bedamt;
    }
  }
  valuation::copy_shared_rates(line, call, company);
  line.taxcess = round_half_even(s.taxcess, 2);
  line.schg = round_half_even(s.schg, 2);
  // A null string becomes an empty one, so the field is never null after a copy.
  line.othertaxtype = s.othertaxtype.isNull() ? QString(QLatin1String("")) : s.othertaxtype;
  line.othertax = round_half_even(s.othertax, 3);
}

// Works out duty per unit; write_excise_amounts multiplies by the quantity later. With "Mrp.",
// excise is the percentage of the retail price that is assessable: excise 60, edpack 24 and mrp 10
// give 144, and a bed of 10 percent gives 14.4. With "Flat", bed and sed are already money per
// unit.
void excise_figures(Figures& f, const BottleLine& line, const QString& kind, int company)
{
  if (line.excisetp == QLatin1String("Mrp.")) {
    const double assessable = round_half_even(line.excise / 100 * line.edpack * line.mrp, 8);
    f.bed = round_half_even(line.bed / 100 * assessable, 8);
    f.sed = round_half_even(line.sed / 100 * assessable, 8);
  } else if (line.excisetp == QLatin1String("Adv.")) {
    if (valuation::is_goods_inward(kind) && excise_group(company)) {
      f.bed = round_half_even(line.bedamt, 8);
    } else {
      f.bed = round_half_even(line.bed / 100, 8) * (f.rate + f.fin + f.ins);
      f.sed = round_half_even(line.sed / 100, 8) * (f.rate + f.fin + f.ins);
    }
  } else if (line.excisetp == QLatin1String("Flat")) {
    f.bed = round_half_even(line.bed, 4);
    f.sed = round_half_even(line.sed, 4);
  }
  // Both cesses are percentages of the duty, not of the price, so they must follow the branches
  // above: 2 percent on a duty of 20 is 0.4.
  f.edc = round_half_even(line.edcess / 100 * (f.bed + f.sed), 8);
  f.shec = round_half_even(line.shedcess / 100 * (f.bed + f.sed), 8);
}

// The sales tax contained in a price that includes it.
double tax_in_price(const BottleLine& line, double pack, double percent, int decimals)
{
  // The percentage is taken out of the price, not added to it: mrp 10, pack 24 and 20 percent give
  // 240 * 20 / 120 = 40.
  return round_half_even(line.mrp * pack * percent / (100 + percent), decimals);
}

// Must run after excise_figures, since duty and its cesses are part of the taxed base. The line is
// not const because rates may be derived back from entered amounts.
void sales_tax_figures(Figures& f, BottleLine& line, const ValuationCall& call, const QDate& day, int company)
{
  const double base = f.rate + f.fin + f.bed + f.sed + f.edc + f.shec - f.disc;
  const bool inward = valuation::is_goods_inward(call.kind);
  if (sales_tax_in_price(company) && !inward) {
    if (company == 8011) {
      f.cst = round_half_even(line.cst / 100 * base, 8);
      f.lst = round_half_even(line.lst / 100 * base, 8);
    } else {
      // Up to and including the limit day the contained tax is rounded to whole units, afterwards
      // to two decimals. A line without a pack yields no tax here.
      const int decimals = day > kTaxInPriceDecimalsAfter ? 2 : 0;
      const double pack = line.pack.value_or(0);
      if (line.cst > 0)
        f.cst = tax_in_price(line, pack, line.cst, decimals);
      if (line.lst > 0)
        f.lst = tax_in_price(line, pack, line.lst, decimals);
    }
  } else if (sales_tax_in_price(company)) {
    // Entered amounts that add up to zero count as not entered, and the tax is then taken out of
    // the price.
    if (call.tax_as_amounts && line.cstamt + line.lstamt != 0) {
      f.cst = round_half_even(line.cstamt, 8);
      f.lst = round_half_even(line.lstamt, 8);
      if (call.caller != kRateSummaryCaller && f.q != 0) {
        line.cst = round_half_even(f.cst / f.q * 100, 6);
        line.lst = round_half_even(f.lst / f.q * 100, 6);
      }
    } else {
      const double pack = line.pack.value_or(1);
      f.cst = tax_in_price(line, pack, line.cst, 2);
      f.lst = tax_in_price(line, pack, line.lst, 2);
    }
  } else if (!(portuguese_variant(company) && inward && call.tax_as_amounts)) {
    // For the route group, freight is taxed as well.
    const double taxed = route_group(company) ? base + f.frt : base;
    f.cst = round_half_even(line.cst / 100 * taxed, 8);
    f.lst = round_half_even(line.lst / 100 * taxed, 8);
  } else {
    f.lst = line.lst;
  }
  // The charges build on each other: taxes of 10 with a 10 percent surcharge give 1, and a 5
  // percent tax cess on 11 gives 0.55. The other tax is taken on the base alone.
  f.schg = round_half_even(line.schg / 100 * (f.cst + f.lst), 8);
  f.tcess = round_half_even(line.taxcess / 100 * (f.cst + f.lst + f.schg), 8);
  f.oth = round_half_even(line.othertax / 100 * base, 8);
}

void write_excise_amounts(BottleLine& line, Figures& f, bool excise)
{
  if (!excise) {
    clear_excise(line);
    // The figures are zeroed along with the line, so the total returned to the caller leaves the
    // duty out too.
    f.bed = f.sed = f.edc = f.shec = 0;
    return;
  }
  line.bedamt = round_half_even(f.bed * f.q, 2);
  line.sedamt = round_half_even(f.sed * f.q, 2);
  line.shedcessamt = round_half_even(f.shec * f.q, 2);
  if (education_cess_day(line))
    line.edcessamt = round_half_even(f.edc * f.q, 2);
}

void write_sales_tax_amounts(BottleLine& line, Figures& f, const QString& kind, int company)
{
  if (valuation::valued_line(kind, line.series)) {
    // In this case f.cst and f.lst already hold amounts for the whole line, so multiplying by the
    // quantity would count it twice.
    const bool entered = valuation::is_goods_inward(kind) && excise_group(company) && f.cst + f.lst != 0;
    line.cstamt = entered ? round_half_even(f.cst, 2) : round_half_even(f.cst * f.q, 2);
    line.lstamt = entered ? round_half_even(f.lst, 2) : round_half_even(f.lst * f.q, 2);
    line.schgamt = round_half_even(f.schg * f.q, 2);
    return;
  }
  line.schgamt = 0;
  f.schg = 0;
  // Sales tax survives on an unvalued line only for companies that keep it, and never on empties.
  if (!unvalued_line_keeps_sales_tax(company) || kind_in_set(kind, kinds::kEmpties))
    f.cst = f.lst = 0;
  line.cstamt = round_half_even(f.cst * f.q, 2);
  line.lstamt = round_half_even(f.lst * f.q, 2);
}

// Leaves the sales taxes and surcharge alone, because write_sales_tax_amounts decides about those
// next.
void clear_unvalued(BottleLine& line, Figures& f)
{
  line.filledamt = line.frtinamt = line.frtamt = line.rocamt = line.discountam = 0;
  line.taxcessamt = line.othertaxamt = 0;
  f.rate = f.fin = f.frt = f.roc = f.disc = f.tcess = f.oth = 0;
}

// Charges broken, rejected and short pieces as well as sound ones. With pack 24, 2 complete cases
// and 3 loose bottles, that is 2 shells and 51 bottles; at 100 and 5 each the amount is 455.
double breakage_empties_amount(const BottleLine& line)
{
  const double pack = line.pack.value_or(0);
  const double shells = line.complete + line.shell + line.brkcas + line.rejcas + line.shortcas;
  const double bottles = line.complete * pack + line.bottle + line.leak + line.burst + line.brkbot + line.rejbot
                         + line.shortbot + line.openbs + line.expbot;
  return round_half_even(line.shellrate * shells + line.bottlerate * bottles, 2);
}

void write_amounts(BottleLine& line, Figures& f, const QString& kind, int company, bool excise)
{
  write_excise_amounts(line, f, excise);
  line.taxcess = 0;
  if (valuation::valued_line(kind, line.series))
    valuation::write_valued_amounts(line, f, kind);
  else
    clear_unvalued(line, f);
  write_sales_tax_amounts(line, f, kind, company);
  const bool breakage = return_breakage_in_empties(company) && kind_in_set(kind, kinds::kSaleReturns);
  line.emptyamt = breakage ? breakage_empties_amount(line) : valuation::plain_empties_amount(line);
}

} // namespace

// Values one line and returns the total of its figures. Rates come first, then duty, then sales
// tax, as each step reads what the earlier ones left in the line or in f.
double CALC_BOTTLE_ROW(BottleLine& line, const ValuationCall& call, const ValuationSetting& setting)
{
  const int company = setting.company;
  const QDate day = valuation::valuation_day(line, call, setting.today);
  if (valuation::copies_rates(call))
    copy_excise_era_rates(line, call, company);

  Figures f = valuation::price_figures(line, call, company, 4);
  excise_figures(f, line, call.kind, company);
  valuation::charge_figures(f, line, call);
  sales_tax_figures(f, line, call, day, company);

  // Writing also zeroes figures that do not apply, so the returned total can differ from that of a
  // call that writes no amounts.
  if (valuation::writes_amounts(call))
    write_amounts(line, f, call.kind, company, excise_applies(call.kind, line.series, company));
  // Comes after the writing, so the line's amounts are made from the figures as they stood before
  // this step.
  valuation::entered_tax_per_case(f, call);
  return f.total();
}

} // namespace bottling
