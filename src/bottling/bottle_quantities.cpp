/*
 * Redistributes a line's cases, loose bottles and shells by pack size, and separately prices its
 * returnable containers. Normalising overwrites the caller's quantities in place, after one shared
 * check on the pack. The valuation takes the line's quantities as they stand and does not
 * normalise them first.
 */
#include "bottling/bottle_quantities.h"

#include "bottling/bottle_kinds.h"
#include "bottling/company_rules.h"
#include "common/value_format.h"

#include <cmath>

namespace bottling {
namespace {

void cases_and_bottles(double pack, double& cases, double& bottles)
{
  // Negative cases or bottles are reworked too: pack 24 with 2 cases and -5 bottles totals 43,
  // giving 1 case and 19 bottles.
  if (!((bottles != 0 && pack > 0) || cases < 0 || bottles < 0))
    return;
  const double total = bottles + cases * pack;
  cases = std::floor(total / pack);
  bottles = total - cases * pack;
}

void with_shells(double pack, double& cases, double& bottles, double& shells)
{
  if (bottles == 0)
    return;
  const double crates = shells + cases;
  const double total = bottles + cases * pack;
  // Both branches keep the crate total: pack 24, 2 cases, 30 bottles and 3 shells become 3, 6 and
  // 2.
  if (std::abs(crates) >= std::abs(total / pack)) {
    cases = std::trunc(total / pack);
    bottles = total - cases * pack;
    shells = crates - cases;
  } else {
    cases = crates;
    bottles = total - crates * pack;
    shells = 0;
  }
}

} // namespace

void NORMALISE_BOTTLE_QTY(double pack, double& cases, double& bottles, double& shells, bool cases_and_bottles_only)
{
  // Without a positive pack there is no case to fill: the quantities stay as entered.
  if (pack <= 0)
    return;
  if (cases_and_bottles_only)
    cases_and_bottles(pack, cases, bottles);
  else
    with_shells(pack, cases, bottles, shells);
}

double EMPTY_CONTAINER_VALUE(const QString& kind, const BottleLine& line, int company)
{
  // An unset pack counts as one bottle.
  const double pack = line.pack.value_or(1);
  double bottles = pack;
  double shells = 1;
  if (!kind.isEmpty()) {
    bottles = line.complete * pack + line.bottle + line.leak + line.expbot;
    shells = line.complete + line.shell;
    if (breakage_counted_group(company) && kind_in_set(kind, kinds::kSaleReturns)) {
      bottles += line.burst + line.brkbot + line.rejbot + line.shortbot + line.openbs;
      shells += line.brkcas + line.rejcas + line.shortcas;
    }
  }
  // Quantities are rounded before pricing, the value itself is not.
  return line.bottlerate * round_half_even(bottles) + line.shellrate * round_half_even(shells);
}

} // namespace bottling
