/*
 * Adds up a document's lines into the totals it is posted from. Each line passes through the same
 * steps: its amount columns, its expired bottles if it has any, then its sale value and sales
 * taxes by account. A missing account does not stop the totalling; it leaves a warning that the
 * second entry point shows to the user.
 */
#include "bottling/amount_heads.h"

#include "bottling/bottle_kinds.h"
#include "bottling/company_rules.h"
#include "common/messages.h"

namespace bottling {
namespace {

void add_columns(AmountHeads& h, const BottleLine& l)
{
  h.filledamt += l.filledamt;
  h.frtinamt += l.frtinamt;
  h.insuranceamt += l.insuranceamt;
  h.emptyamt += l.emptyamt;
  h.bedamt += l.bedamt;
  h.sedamt += l.sedamt;
  // Lines from before the education cess reset its head: the cess did not exist then.
  if (l.edt.isValid() && l.edt > kEducationCessAfter)
    h.edcessamt += l.edcessamt;
  else
    h.edcessamt = 0;
  h.shedcessamt += l.shedcessamt;
  h.frtamt += l.frtamt;
  h.rocamt += l.rocamt;
  h.discountam += l.discountam;
  h.cstamt += l.cstamt;
  h.lstamt += l.lstamt;
  h.schgamt += l.schgamt;
  h.taxcessamt += l.taxcessamt;
  h.othertaxamt += l.othertaxamt;
  h.clearancefeeamt += l.clearancefeeamt;
  h.permitfeeamt += l.permitfeeamt;
  h.agentcommamt += l.agentcommamt;
}

// The expired bottles at the value of a full case at the line's rates, less the share of the
// local tax the line already carries.
double expired_value(const BottleLine& line, const ValuationSetting& setting)
{
  // The valuation works on a copy, so nothing it writes can reach the document's line.
  BottleLine copy = line;
  const ValuationCall one_case;
  const double case_value = gst_era(setting.company, setting.today) ? CALC_BOTTLE_ROW_GST(copy, one_case, setting)
                                                                     : CALC_BOTTLE_ROW(copy, one_case, setting);
  // A Null pack is one bottle a case; so is a pack of 0, which has no bottles to share by.
  const double pack = line.pack.value_or(1) == 0 ? 1 : line.pack.value_or(1);
  // With a pack of 12, 1 full case and 6 expired bottles make 1.5 cases. A local tax of 30 is then
  // 20 a case, and at a case value of 120 the expired bottles come to (120 - 20) * 6 / 12 = 50.
  const double cases = line.complete + (line.bottle + line.expbot) / pack;
  const double tax_share = cases == 0 ? 0 : line.lstamt / cases;
  return (case_value - tax_share) * line.expbot / pack;
}

// Accounts are compared as exact text, and a new one goes to the end, which keeps the order of
// first appearance.
void add_to_account(QList<AccountAmount>& list, const QString& account, double amount)
{
  for (AccountAmount& entry : list)
    if (entry.account == account) {
      entry.amount += amount;
      return;
    }
  list << AccountAmount{account, amount};
}

void add_sale(AmountHeads& h, const BottleLine& l, const QString& kind)
{
  // A line without a price gives no warning, but its amount is still added under the blank
  // account.
  if (blank(l.slcode) && l.mrp > 0)
    h.warnings << QStringLiteral("!! Warning !!. Sale account not defined");
  double sale = l.filledamt + l.frtinamt + l.insuranceamt + l.bedamt + l.sedamt + l.edcessamt + l.shedcessamt
                + l.clearancefeeamt + l.permitfeeamt + l.agentcommamt;
  if (kind_in_set(kind, kinds::kEntryTaxInSale) && h.other_tax_type == QLatin1String("Entry"))
    sale += l.othertaxamt;
  add_to_account(h.sales, blank(l.slcode) ? QString() : l.slcode, sale);
}

void add_sale_tax(AmountHeads& h, const BottleLine& l, const QString& kind)
{
  if (!kind_in_set(kind, kinds::kSaleTaxPosted))
    return;
  if (blank(l.saletaxac) && l.mrp > 0)
    h.warnings << QStringLiteral("!! Warning !!. Sale Tax account not defined");
  add_to_account(h.sale_taxes, blank(l.saletaxac) ? QString() : l.saletaxac, l.cstamt + l.lstamt);
}

} // namespace

AmountHeads SUM_BOTTLE_AMOUNT_HEADS(const QList<BottleLine>& lines, const ValuationSetting& setting)
{
  AmountHeads h;
  for (const BottleLine& line : lines) {
    // Set before add_sale(), which reads it to decide whether this line's other tax belongs to the
    // sale value.
    h.other_tax_type = line.othertaxtype.isNull() ? QStringLiteral("Other") : line.othertaxtype;
    add_columns(h, line);
    if (line.expbot != 0)
      h.expired += expired_value(line, setting);
    const QString kind = line.fill_empty.trimmed();
    add_sale(h, line, kind);
    add_sale_tax(h, line, kind);
  }
  return h;
}

AmountHeads sum_bottle_amount_heads(AppContext& ctx, const QList<BottleLine>& lines, const ValuationSetting& setting)
{
  AmountHeads heads = SUM_BOTTLE_AMOUNT_HEADS(lines, setting);
  // Shown one at a time after the totals are complete. A line that lacks both accounts can give
  // two.
  for (const QString& warning : heads.warnings)
    SHOW_MESSAGE(ctx, 1, warning);
  return heads;
}

} // namespace bottling
