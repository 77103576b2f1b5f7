#include "sales/sale_line_gst.h"

#include "common/app_context.h"
#include "common/decimal_rounding.h"
#include "sales/company_rules.h"

namespace {

// The sale entry adds half a unit of the fifth place before rounding taxes to four, so that a tax
// ending in exactly five at the fifth place is not rounded down to an even fourth place.
double round_tax(double value)
{
  return round_half_even(value + 0.00005, 4);
}

} // namespace

void CALC_SALE_LINE_GST(const AppContext& ctx, double& amount, double discount_percent, double& discount, double gst_rate,
                        bool& inclusive, double& gst, double& total, double& taxable, double& cess_rate, double& cess,
                        const QDate& date)
{
  if (discount_percent != 0)
    discount = round_half_even(amount * discount_percent / 100, 4);
  const double all_rates = gst_rate + cess_rate;
  if (inclusive && all_rates != 0)
    taxable = round_tax((amount - discount) * 100 / (100 + all_rates));
  else
    taxable = amount - discount;

  if (gst_rate == 0)
    gst = 0;
  else if (!sales::gst_before_discount(ctx.mCOMPANY_NUMBER, date))
    gst = round_tax(taxable * gst_rate / 100);
  else if (inclusive)
    gst = round_tax(amount * 100 / (100 + all_rates) * gst_rate / 100);
  else
    gst = round_tax(amount * gst_rate / 100);

  cess = cess_rate == 0 ? 0 : round_half_even(taxable * cess_rate / 100, 4);
  total = round_half_even(taxable + gst + cess, 4);
}

void SPLIT_INCLUSIVE_AMOUNT(double amount, double share_rate, double deduction_rate, double tax_rate, double& base,
                            double& tax, double& share, double& net)
{
  base = round_half_even(amount / (1 + tax_rate / 100), 5);
  tax = round_half_even(base * tax_rate / 100, 5);
  share = round_half_even(base * share_rate / 100, 5);
  net = round_half_even(amount - amount * deduction_rate / 100 - tax, 5);
}
