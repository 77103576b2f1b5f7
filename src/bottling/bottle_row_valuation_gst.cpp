// The valuation of a bottling line in the GST era: SGST, CGST, IGST and cess on the value after
// discount (before it for some purchases), GST on returnable empties, tax collected at source.
#include "bottling/bottle_kinds.h"
#include "bottling/company_rules.h"
#include "bottling/valuation_steps.h"
#include "common/decimal_rounding.h"

#include <QStringList>

namespace bottling {
namespace {

using valuation::Figures;

// Empties received from dealers and empty gate passes of returnable products bear GST of their
// own, at the product's rate.
bool taxed_empties(const ValuationCall& call, int company)
{
  return home_country(company) && kind_in_set(call.kind, kinds::kGstEmpties) && call.product.empty_return;
}

void copy_gst_rates(BottleLine& line, const ValuationCall& call, int company)
{
  const BottleLine& s = call.rates;
  line.filledrate = round_half_even(s.filledrate, 4);
  line.mrp = round_half_even(s.mrp + 0.00005, 2);
  line.excisetp = QStringLiteral("Flat");
  line.excise = line.bed = line.bedamt = line.sed = line.sedamt = 0;
  line.edcess = line.edcessamt = line.shedcess = line.shedcessamt = 0;
  valuation::copy_shared_rates(line, call, company);
  line.schg = 0;
  line.othertaxtype = QStringLiteral("IGST");
  if (taxed_empties(call, company)) {
    const double percent = call.product.emptytaxpcnt;
    if (s.othertax > 0) {
      line.othertax = round_half_even(percent, 3);
    } else {
      line.cst = line.lst = round_half_even(percent / 2, 3);
      line.othertax = 0;
    }
    line.taxcess = 0;
    line.bottlerate = round_half_even(call.product.bottlerate, 2);
    line.shellrate = round_half_even(call.product.shellrate, 2);
  } else {
    line.othertax = round_half_even(s.othertax, 3);
    line.taxcess = round_half_even(s.taxcess, 2);
    line.bottlerate = round_half_even(s.bottlerate, 2);
    line.shellrate = round_half_even(s.shellrate, 2);
  }
  line.tcspcnt = call.party.tcspcnt;
}

void gst_figures(Figures& f, const BottleLine& line, double base, bool cess_on_basic_value)
{
  f.cst = round_half_even(line.cst / 100 * base, 8);
  f.lst = round_half_even(line.lst / 100 * base, 8);
  f.oth = round_half_even(line.othertax / 100 * base, 8);
  f.tcess = round_half_even(line.taxcess / 100 * (cess_on_basic_value ? base : f.cst + f.lst + f.oth), 8);
}

// Purchases from a party so marked are taxed on the value before discount, from May 2018 on,
// in companies 1000 to 1099 (in 1011 every kind of document).
bool gst_before_discount(const BottleLine& line, const ValuationCall& call, int company)
{
  return gst_before_discount_group(company) && line.edt.isValid() && line.edt > kGstBeforeDiscountAfter
         && call.party.purc_gst_b4_disc
         && (gst_before_discount_every_kind(company) || kind_in_set(call.kind, kinds::kGstBeforeDiscount));
}

// The sub-types of an empties document whose empties are invoiced with GST: any that, trimmed and
// not empty, the list "Empty Invoice,Purchase" contains ("Empty" and "Invoice" as well).
bool invoiced_empties(const QString& type)
{
  const QString trimmed = type.trimmed();
  return !trimmed.isEmpty() && QStringLiteral("Empty Invoice,Purchase").contains(trimmed);
}

void write_unvalued(BottleLine& line, Figures& f, const ValuationCall& call, int company)
{
  line.filledamt = line.frtinamt = line.frtamt = line.rocamt = line.discountam = 0;
  line.cstamt = line.lstamt = line.schgamt = line.taxcessamt = line.othertaxamt = 0;
  line.tcspcnt = line.emptyamt = 0;
  f.frt = f.roc = f.disc = f.cst = f.lst = f.tcess = f.oth = 0;
  if (!(home_country(company) && kind_in_set(call.kind, kinds::kGstEmpties))) {
    line.emptyamt = valuation::plain_empties_amount(line);
  } else if (call.product.empty_return && invoiced_empties(line.type)) {
    const double pack = line.pack.value_or(0);
    const double empties =
      line.shellrate * (line.shell + line.complete) + line.bottlerate * (line.bottle + pack * line.complete);
    line.lstamt = round_half_even(line.lst / 100 * empties, 4);
    line.cstamt = round_half_even(line.cst / 100 * empties, 4);
    line.othertaxamt = round_half_even(line.othertax / 100 * empties, 4);
    line.emptyamt = valuation::plain_empties_amount(line);
  }
  f.rate = f.fin = 0;
}

void write_amounts(BottleLine& line, Figures& f, const ValuationCall& call, const ValuationSetting& setting)
{
  if (gst_before_discount(line, call, setting.company))
    gst_figures(f, line, f.rate + f.fin, setting.gst_cess_on_basic_value);
  line.bed = line.bedamt = line.sed = line.sedamt = 0;
  line.edcess = line.edcessamt = line.shedcess = line.shedcessamt = 0;
  if (!valuation::valued_line(call.kind, line.series)) {
    write_unvalued(line, f, call, setting.company);
    return;
  }
  valuation::write_valued_amounts(line, f, call.kind);
  line.cstamt = round_half_even(f.cst * f.q, 2);
  line.lstamt = round_half_even(f.lst * f.q, 2);
  line.schgamt = 0;
  line.emptyamt = valuation::plain_empties_amount(line);
}

} // namespace

double CALC_BOTTLE_ROW_GST(BottleLine& line, const ValuationCall& call, const ValuationSetting& setting)
{
  const int company = setting.company;
  if (valuation::copies_rates(call))
    copy_gst_rates(line, call, company);

  Figures f = valuation::price_figures(line, call, company, 8);
  valuation::charge_figures(f, line, call);
  gst_figures(f, line, f.rate + f.fin - f.disc, setting.gst_cess_on_basic_value);

  if (valuation::writes_amounts(call))
    write_amounts(line, f, call, setting);
  valuation::entered_tax_per_case(f, call);
  const double total = f.total();
  if (call.kind.isEmpty() || !kind_in_set(call.kind, kinds::kTaxAtSource))
    return total;
  line.tcsamt = round_half_even(total * call.party.tcspcnt / 100, 2);
  return total + line.tcsamt;
}

} // namespace bottling
