/*
 * Works out the figures of a delivery note: the value and taxes of each document line, the running
 * totals, and the shortage or excess of an inward load. Money is rounded to its printed form
 * before it is added up, so that the totals agree with the rows above them. Quantities and values
 * enter the totals through separate calls, and the quantities are also gathered by pack size for
 * the later comparison with what the first row declares.
 */
#include "bottling_documents/delivery_note_values.h"

#include "bottling_documents/delivery_cells.h"
#include "bottling/bottle_kinds.h"
#include "bottling/company_rules.h"

#include <cmath>

namespace bottling_documents {

using bottling::kind_in_set;

namespace {

// Goods value of the line before the discount.
double goods_before_discount(const DeliveryNoteRow& r)
{
  return r.filledamt + r.frtinamt + r.bedamt + r.sedamt + r.edcessamt + r.shedcessamt;
}

bool has_quantity(const DeliveryNoteRow& r)
{
  return r.complete + r.bottle != 0;
}

// Takes the taxes as stored, without working them out again. The figures are not yet rounded, and
// the rate is left to the caller.
LineValue with_stored_taxes(const DeliveryNoteRow& r, double taxable)
{
  LineValue v;
  v.taxable = taxable;
  v.sgst = r.lstamt;
  v.cgst = r.cstamt;
  v.igst = r.othertaxamt;
  v.cess = r.taxcessamt;
  return v;
}

double taxes(const LineValue& v)
{
  return v.sgst + v.cgst + v.igst + v.cess;
}

// The line's value and taxes as they print, and its amount the sum of those figures: the totals
// add what the lines show.
LineValue printed_figures(LineValue v)
{
  for (double* figure : {&v.taxable, &v.sgst, &v.cgst, &v.igst, &v.cess})
    *figure = printed_amount(*figure);
  v.amount = v.taxable + taxes(v);
  return v;
}

// A returnable empty's deposit value with GST: split in halves within the company's state.
LineValue empties_value(double value, const DeliveryNoteRow& r, const DeliveryNoteCompany& company)
{
  // With a value of 200 and 18 percent the tax is 36: 18 and 18 within the state, or 36 as IGST
  // outside it. A missing percentage counts as 0.
  LineValue v;
  v.taxable = value;
  const double tax = value * r.empty_tax_pcnt.value_or(0) / 100;
  if (r.state == company.state)
    v.sgst = v.cgst = tax / 2;
  else
    v.igst = tax;
  return printed_figures(v);
}

bool gst_before_discount(const DeliveryNoteRow& r, int company)
{
  // All the conditions must hold, and the date must be later than the constant; a document of that
  // very day does not qualify.
  return r.purc_gst_b4_disc && r.edt > bottling::kGstBeforeDiscountAfter
         && gst_before_discount_group(company)
         && (gst_before_discount_every_kind(company) || kind_in_set(r.kind, bottling::kinds::kGstBeforeDiscount));
}

LineValue breakage_value(const DeliveryNoteRow& r, int company)
{
  // For goods of 1000, a discount of 50 and 10 case equivalents, the first branch prints 1000 as
  // taxable and the second 950, while the rate is 95 in both. Zero case equivalents give a rate of
  // 0 instead of a division by zero.
  const double ceq = r.cases_equivalent();
  LineValue v;
  if (gst_before_discount(r, company)) {
    v = printed_figures(with_stored_taxes(r, goods_before_discount(r)));
    v.rate = ceq != 0 ? (goods_before_discount(r) - r.discountam) / ceq : 0;
  } else {
    v = printed_figures(with_stored_taxes(r, ceq != 0 ? goods_before_discount(r) - r.discountam : 0));
    v.rate = ceq != 0 ? v.taxable / ceq : 0;
  }
  // The breakage layout's last column is the line's stored total.
  v.amount = printed_amount(r.stored_total());
  return v;
}

} // namespace

ItemLayout item_layout(const QString& kind)
{
  if (kind_in_set(kind, bottling::kinds::kSalesAndReturns))
    return ItemLayout::Invoice;
  // Kind E is valued as empties, so it is laid out as empties throughout.
  if (kind_in_set(kind, bottling::kinds::kLaidOutAsEmpties))
    return ItemLayout::Empties;
  return ItemLayout::Breakage;
}

// Gives two lines for empties, bottles then shells, one for breakage, and one or none for an
// invoice. For empties with a pack of 24, 3 full cases, 5 loose bottles and 1 loose shell count as
// 77 bottles and 4 shells.
ItemValues value_line(const DeliveryNoteRow& r, const DeliveryNoteCompany& company)
{
  ItemValues out;
  if (item_layout(r.kind) == ItemLayout::Empties) {
    out.bottles_count = r.bottle + r.pack() * r.complete;
    out.shells_count = r.complete + r.shell;
    out.lines << empties_value(r.bottle_deposit * out.bottles_count, r, company)
              << empties_value(r.shell_deposit * out.shells_count, r, company);
    return out;
  }
  if (item_layout(r.kind) == ItemLayout::Breakage) {
    out.lines << breakage_value(r, company.number);
    out.tcs = printed_amount(r.tcsamt);
    return out;
  }
  // A line without cases or bottles gets no value line and so does not reach the division by ceq
  // below.
  if (!has_quantity(r))
    return out;
  const double ceq = r.cases_equivalent();
  LineValue v;
  // Sampling kinds are valued from rates, with a discount per case: 2 cases at 100 + 5 - 3 give
  // 204. The other kinds use the stored amounts and the discount of the whole line.
  if (kind_in_set(r.kind, bottling::kinds::kSampling)) {
    v.taxable = ceq * (r.filledrate + r.frtin - r.discount);
    v.sgst = v.taxable * r.sgst_pcnt / 100;
    v.cgst = v.taxable * r.cgst_pcnt / 100;
    v.igst = v.taxable * r.igst_pcnt.value_or(0) / 100;
    v.cess = v.taxable * r.cess_pcnt.value_or(0) / 100;
  } else {
    v = with_stored_taxes(r, goods_before_discount(r) - r.discountam);
    out.tcs = printed_amount(r.tcsamt);
  }
  v = printed_figures(v);
  v.rate = v.taxable / ceq;
  out.lines << v;
  return out;
}

void DeliveryNoteTotals::add_quantities(const DeliveryNoteRow& r, int company, NoteForm form)
{
  // In this case full cases are broken up into bottles and shells, as value_line counts them, and
  // the cases total is left alone.
  const bool gst_empties =
    form == NoteForm::Gst && item_layout(r.kind) == ItemLayout::Empties && bottling::gst_era(company, r.edt);
  if (gst_empties) {
    bottles += r.complete * r.pack() + r.bottle;
    shells += r.complete + r.shell;
  } else {
    cases += r.complete;
    bottles += r.bottle;
    shells += r.shell;
  }
  // Kept apart by pack size because bottles can be turned back into cases only with their own
  // pack. Broken, leaking, burst, rejected and open bottles count too.
  PackCount& count = counted_by_pack[std::llround(r.pack())];
  count.bottles += r.complete * r.pack() + r.bottle + r.brkbot + r.leak + r.burst + r.rejbot + r.openbs;
  count.shells += r.complete + r.shell + r.brkcas + r.rejcas;
  leak += r.leak;
  burst += r.burst;
  brkbot += r.brkbot;
  brkcas += r.brkcas;
  rejbot += r.rejbot;
  rejcas += r.rejcas;
  expbot += r.expbot;
  openbs += r.openbs;
  emptyamt += printed_amount(r.emptyamt);
  stored += printed_amount(r.stored_total());
}

void DeliveryNoteTotals::add_values(const ItemValues& values)
{
  for (const LineValue& v : values.lines) {
    taxable += v.taxable;
    sgst += v.sgst;
    cgst += v.cgst;
    igst += v.igst;
    cess += v.cess;
  }
  tcs += values.tcs;
}

RowAmounts row_amounts(const DeliveryNoteRow& r, NoteForm form)
{
  RowAmounts a;
  // The total is taken from the unrounded value and includes cstamt and the surcharge, which the
  // tax figure leaves out. It can therefore differ from value plus tax as printed.
  a.value = r.filledamt + r.frtinamt + r.bedamt + r.sedamt + r.edcessamt + r.frtamt + r.rocamt - r.discountam;
  if (form == NoteForm::PreGst)
    a.value += r.shedcessamt;
  a.tax_pcnt = form == NoteForm::PreGst ? r.sgst_pcnt + r.cgst_pcnt : r.tax_pcnt();
  a.tax = r.lstamt + r.taxcessamt;
  a.total = a.value + r.cstamt + r.lstamt + r.taxcessamt + r.schgamt;
  a.surcharge = r.schgamt;
  // The sums add what the rows print.
  for (double* figure : {&a.value, &a.tax, &a.total, &a.surcharge})
    *figure = printed_amount(*figure);
  a.empties = printed_amount(r.emptyamt, 0);
  return a;
}

void RowSums::add(const RowAmounts& a, NoteForm form)
{
  value += a.value;
  // The pre-GST tax sum takes in the surcharge, so it can exceed the sum of the rows' tax column.
  tax += form == NoteForm::PreGst ? a.tax + a.surcharge : a.tax;
  total += a.total;
  empties += a.empties;
}

// Makes as many full cases as bottles and shells allow. With a pack of 24, 50 bottles and 3 shells
// give 2 cases, 2 bottles and 1 shell; with 1 shell they give 1 case and 26 bottles. A pack of 0
// makes no cases when the shells are not negative.
CaseCount normalise_count(long long bottles, long long shells, long long pack)
{
  const long long full = pack > 0 ? bottles / pack : 0;
  if (shells < full)
    return {shells, bottles - pack * shells, 0};
  return {full, bottles - pack * full, shells - full};
}

// Cases, bottles and shells are compared separately, so one load can show both a shortage and an
// excess. With a pack of 24, 10 cases declared against 236 bottles and 10 shells counted (9 cases,
// 20 bottles, 1 shell) give 1 case short, and 20 bottles and 1 shell in excess.
ShortageExcess shortage_and_excess(const DeliveryNoteTotals& t, const DeliveryNoteRow& first)
{
  const auto whole = [](double x) { return std::llround(x); };
  const long long pack = whole(first.pack());
  ShortageExcess s;
  for (auto it = t.counted_by_pack.cbegin(); it != t.counted_by_pack.cend(); ++it) {
    const CaseCount c = normalise_count(whole(it->bottles), whole(it->shells), it.key());
    s.counted = {s.counted.cases + c.cases, s.counted.bottles + c.bottles, s.counted.shells + c.shells};
  }
  s.declared = normalise_count(whole(first.boc + pack * first.fuc), whole(first.cac + first.fuc), pack);
  const auto over = [](long long a, long long b) { return a > b ? a - b : 0; };
  s.shortage = {over(s.declared.cases, s.counted.cases), over(s.declared.bottles, s.counted.bottles),
                over(s.declared.shells, s.counted.shells)};
  s.excess = {over(s.counted.cases, s.declared.cases), over(s.counted.bottles, s.declared.bottles),
              over(s.counted.shells, s.declared.shells)};
  return s;
}

} // namespace bottling_documents
