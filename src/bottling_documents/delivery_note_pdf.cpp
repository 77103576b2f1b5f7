/*
 * Composes the figure lines of the GST note as fixed-width text and draws the blocks below the
 * item table. An item line is built by the layout of its document kind, and gst_total_line repeats
 * that layout's column widths so that the totals stand under their figures; a width changed in one
 * has to change in the other. After the items, write_gst_closing_pdf picks the inward or outward
 * closing and then draws the footer. The texts are placed through the column plan's rules, so the
 * plan must be settled before anything is drawn.
 */
#include "bottling_documents/delivery_note_pdf.h"

#include "bottling_documents/delivery_cells.h"
#include "bottling_documents/delivery_grid_gst.h"
#include "bottling_documents/delivery_header.h"
#include "bottling_documents/delivery_pdf_text.h"
#include "bottling/bottle_kinds.h"
#include "bottling/company_rules.h"
#include "common/amount_words.h"
#include "common/app_context.h"

namespace bottling_documents {

using bottling::kind_in_set;

namespace {

// Product, pack and HSN code: the first 35 columns of the goods layouts.
QString product_columns(const AppContext& ctx, const DeliveryNoteRow& r)
{
  // The widths are 15 + 1 + 10 + 1 + 8 = 35, the same 35 that the start of the total line fills.
  return cell(ctx, r.product_name, 15) + u' ' + cell(ctx, r.pack_name, 10) + u' ' + cell(ctx, r.hsn_code, 8);
}

// Columns 114 to 149: SGST and CGST with their rates, or IGST with its rate.
FigureLine tax_block(const AppContext& ctx, const LineValue& v, const std::optional<double>& sgst_rate,
                     const std::optional<double>& cgst_rate, const std::optional<double>& igst_rate)
{
  // The IGST amount, not its rate, makes the choice, so a line with an IGST rate but no IGST
  // amount prints in the SGST and CGST columns. Both branches fill 36 columns (3 + 9 + 3 + 9 + 12,
  // or 24 + 3 + 9), which keeps the cess and amount behind them in place.
  if (v.igst == 0)
    return optional_cell(ctx, sgst_rate, 3) + money(ctx, v.sgst, 9) + optional_cell(ctx, cgst_rate, 3)
           + money(ctx, v.cgst, 9) + blanks(12);
  return blanks(24) + optional_cell(ctx, igst_rate, 3) + money(ctx, v.igst, 9);
}

// This layout prints all three taxes side by side with a Null rate as 0, instead of choosing
// between them as tax_block does. Its figures end at column 136, where the value total of
// gst_total_line ends too.
FigureLine invoice_line(const AppContext& ctx, const DeliveryNoteRow& r, const LineValue& v)
{
  return product_columns(ctx, r) + cell(ctx, r.complete, 9) + cell(ctx, r.bottle, 8) + cell(ctx, r.shell, 7)
         + money(ctx, v.rate, 9) + money(ctx, v.taxable, 10) + cell(ctx, r.sgst_pcnt, 3) + money(ctx, v.sgst, 9)
         + cell(ctx, r.cgst_pcnt, 3) + money(ctx, v.cgst, 9) + cell(ctx, r.igst_pcnt.value_or(0), 3)
         + money(ctx, v.igst, 9) + cell(ctx, r.cess_pcnt.value_or(0), 3) + money(ctx, v.cess, 9)
         + money(ctx, v.amount, 10);
}

// Expects two valued lines, the bottles at index 0 and the shells at index 1. Each text pads the
// columns that belong only to the other one, so both are 171 columns wide and their deposits,
// taxes and amounts stand below each other.
QList<FigureLine> empties_lines(const AppContext& ctx, const DeliveryNoteRow& r, const ItemValues& values)
{
  // SGST and CGST each take half of the empties' rate and IGST the whole: 18 gives 9 and 9, or 18.
  // A missing rate stays missing and does not turn into 0.
  const std::optional<double> half =
    r.empty_tax_pcnt ? std::optional<double>(*r.empty_tax_pcnt / 2) : std::nullopt;
  const auto tax_of = [&](const LineValue& v) { return tax_block(ctx, v, half, half, r.empty_tax_pcnt); };
  const LineValue& b = values.lines[0];
  const LineValue& s = values.lines[1];
  // The name takes 26 columns and the code with its leading blank 9, again 35 in all, so the
  // counts start where they do in the goods layouts.
  const FigureLine bottles = cell(ctx, QStringLiteral("Bottles - ") + r.pack_name, 26) + QStringLiteral(" 70109000")
                             + cell(ctx, values.bottles_count, 8) + blanks(7) + cell(ctx, r.leak, 5)
                             + cell(ctx, r.burst, 5) + cell(ctx, r.brkbot, 4) + blanks(4) + cell(ctx, r.rejbot, 4)
                             + blanks(4) + cell(ctx, r.shortbot, 4) + cell(ctx, 0, 4) + cell(ctx, r.expbot, 7)
                             + cell(ctx, r.openbs, 5) + money(ctx, r.bottle_deposit, 7) + money(ctx, b.taxable, 10)
                             + tax_of(b) + blanks(12) + money(ctx, b.amount, 10);
  const FigureLine shells = cell(ctx, QStringLiteral("Shells  - ") + r.pack_name, 26) + QStringLiteral(" 39231090")
                            + blanks(8) + cell(ctx, values.shells_count, 7) + blanks(14) + cell(ctx, r.brkcas, 4)
                            + blanks(4) + cell(ctx, r.rejcas, 4) + blanks(4) + cell(ctx, r.shortcas, 4) + blanks(12)
                            + money(ctx, r.shell_deposit, 7) + money(ctx, s.taxable, 10) + tax_of(s) + blanks(12)
                            + money(ctx, s.amount, 10);
  return {bottles, shells};
}

FigureLine breakage_line(const AppContext& ctx, const DeliveryNoteRow& r, const LineValue& v)
{
  // A line with neither full cases nor loose bottles, for instance one that records only leaks,
  // shows a rate of 0, while its taxable value and amount still print as valued.
  const bool counted = r.complete + r.bottle != 0;
  return product_columns(ctx, r) + cell(ctx, r.complete, 5) + cell(ctx, r.bottle, 5) + cell(ctx, r.shell, 5)
         + cell(ctx, r.leak, 5) + cell(ctx, r.burst, 5) + cell(ctx, r.brkbot, 4) + cell(ctx, r.brkcas, 4)
         + cell(ctx, r.rejbot, 4) + cell(ctx, r.rejcas, 4) + cell(ctx, r.shortbot, 4) + cell(ctx, r.shortcas, 4)
         + cell(ctx, r.expbot, 7) + cell(ctx, r.openbs, 5) + money(ctx, counted ? v.rate : 0, 7)
         + money(ctx, v.taxable, 10) + tax_block(ctx, v, r.sgst_pcnt, r.cgst_pcnt, r.igst_pcnt)
         + optional_cell(ctx, r.cess_pcnt, 3) + money(ctx, v.cess, 9) + money(ctx, v.amount, 10);
}

FigureLine breakage_totals(const AppContext& ctx, const DeliveryNoteTotals& t)
{
  // Follows the three count columns in both the empties and the breakage total. The 8 blanks stand
  // under the two shortage columns, which get no total here. The taxable total takes 17 columns to
  // span the rate (7) and taxable (10) columns, and each tax total takes 12 to span a rate (3) and
  // its amount (9).
  return cell(ctx, t.leak, 5) + cell(ctx, t.burst, 5) + cell(ctx, t.brkbot, 4) + cell(ctx, t.brkcas, 4)
         + cell(ctx, t.rejbot, 4) + cell(ctx, t.rejcas, 4) + blanks(8) + cell(ctx, t.expbot, 7) + cell(ctx, t.openbs, 5)
         + money(ctx, t.taxable, 17) + money(ctx, t.sgst, 12) + money(ctx, t.cgst, 12) + money(ctx, t.igst, 12)
         + money(ctx, t.cess, 12);
}

// The words read the amount as its figure prints.
QStringList words_lines(AppContext& ctx, double amount, int width)
{
  const QString words = AMOUNT_IN_WORDS(ctx, printed_amount(amount), true);
  // Always returns two entries, so the callers can index both without checking.
  return {WRAP_LINE(words, 1, width), WRAP_LINE(words, 2, width)};
}

void outward_closing(AppContext& ctx, DruvPDF& pdf, const DeliveryNoteRow& last, const DeliveryNoteTotals& t,
                     int company, const QList<Rule>& rules)
{
  // Three outcomes follow: the amount in words from the GST start date on, or for a home-country
  // company's empties of any date; otherwise the typed approximate value for empties; and nothing
  // for other earlier documents. The 18 blanks before the second line of words equal the length of
  // "Amount In Words : ", so it starts below the first word.
  const bool empties = kind_in_set(last.kind, bottling::kinds::kEmptyGatePasses);
  if (last.edt >= bottling::kGstStart || (home_country(company) && empties)) {
    const QStringList words = words_lines(ctx, t.value_total() + t.tcs, 100);
    put_texts(pdf, 10, kRegular,
              {{0.5, 16.6, QStringLiteral("Amount In Words : ") + words[0]}, {0.5, 17.0, blanks(18) + words[1]}});
  } else if (empties) {
    // Drawing waits here for the user's answer; an answer that is not a number prints as 0.
    const double value = ask_approximate_value(ctx);
    put_line(pdf, 10, kRegular, 20.3, 17.0, QStringLiteral("APPROX VALUE OF GOODS Rs.") + money(ctx, value, 10), rules);
  }
}

void inward_closing(AppContext& ctx, DruvPDF& pdf, const DeliveryNoteRow& first, const DeliveryNoteRow& last,
                    const DeliveryNoteTotals& t, int company, const QList<Rule>& rules)
{
  // A GST-era document gets the words and returns, so the liquid value and the shortage box below
  // belong to earlier documents only.
  if (bottling::gst_era(company, last.edt)) {
    const QStringList words = words_lines(ctx, t.value_total(), 120);
    FigureLine line1 = QStringLiteral("Amount In Words : ") + words[0];
    FigureLine line2 = blanks(18) + words[1];
    // The tax collected and the total are added only when there is some. "TCS @", the rate and "%"
    // make 5 + 6 + 1 = 12 columns, as many as "Total Amount", so the two amounts line up as long
    // as both lines of words take the same width.
    if (t.tcs > 0) {
      line1 = line1 + blanks(9) + QStringLiteral("TCS @") + cell(ctx, last.tcspcnt, 6, 3) + QStringLiteral("%")
              + money(ctx, t.tcs, 12);
      line2 = line2 + blanks(9) + QStringLiteral("Total Amount") + money(ctx, t.stored + t.tcs, 12);
    }
    put_line(pdf, 8, kBold, 0.4, 16.6, line1, rules);
    put_line(pdf, 8, kBold, 0.4, 17.0, line2, rules);
    return;
  }
  // The values stand beside the remarks box, whose side they would cross, above the signatures.
  if (kind_in_set(last.kind, bottling::kinds::kPurchasesAndReturns))
    put_line(pdf, 8, kBold, 11.7, 18.8, liquid_value_line(ctx, t.stored, t.emptyamt), rules);
  // Tested separately from the value line above, so a kind that is in kPurchasesAndReturns but not
  // in kGoodsInwards prints both.
  if (!kind_in_set(last.kind, bottling::kinds::kGoodsInwards))
    put_page_texts(pdf, shortage_box(ctx, first, t, {0.1, 16.6, 17.0, 10, 8, {29.3, 17.15}}), rules);
}

void footer(DruvPDF& pdf, const DeliveryNoteRow& first, const DeliveryNoteTotals& t, int company)
{
  put_texts(pdf, 14, kBold, {{4.0, 17.52, QStringLiteral("Remarks")}});
  // Only gate passes for empties carry a condition, one of two. An IGST total of 0 prints "Goods
  // Not For Sale"; an IGST total of 250 prints the returnable wording, except for company 1002,
  // which keeps the first text in either case.
  if (kind_in_set(first.kind, bottling::kinds::kEmptyGatePasses)) {
    if (t.igst == 0 || company == 1002)
      put_texts(pdf, 8, kBold, {{0.14, 20.1, QStringLiteral(" 1. Goods Not For Sale")}});
    else
      put_texts(pdf, 8, kBold, {{0.14, 20.4, QStringLiteral(" 1. Returnable Glass Bottles & Plastic Shell after use Returned")}});
  }
  put_texts(pdf, 12, kBold,
            {{1.0, 20.4, blanks(43) + QStringLiteral("Prepared by   Checked By   Shipping Incharge   Dealer/Driver")}});
}

} // namespace

DocumentPdfStart note_pdf_start(const QString& path, bool landscape)
{
  // Cuts the four characters of ".PDF", so the path must end in an extension of that length:
  // "DealerDeliverNoteA12.PDF" becomes "DealerDeliverNoteA12".
  return {path.chopped(4), true, landscape};
}

QList<FigureLine> gst_item_lines(const AppContext& ctx, const DeliveryNoteRow& row, const ItemValues& values)
{
  // A row without values gives no lines; this check must come first because the layouts below
  // index into the list.
  if (values.lines.isEmpty())
    return {};
  switch (item_layout(row.kind)) {
  case ItemLayout::Invoice:
    return {invoice_line(ctx, row, values.lines[0])};
  case ItemLayout::Empties:
    return empties_lines(ctx, row, values);
  // Breakage leaves the switch and is handled by the final return, which makes it the layout for
  // whatever the other two cases do not take.
  case ItemLayout::Breakage:
    break;
  }
  return {breakage_line(ctx, row, values.lines[0])};
}

FigureLine gst_total_line(const AppContext& ctx, const QString& kind, const DeliveryNoteTotals& t, const QString& currency)
{
  // 15 blanks, 6 for "Total ", 5 for the currency and 9 blanks make 35 columns, the width of the
  // product columns above.
  const QString start = blanks(15) + QStringLiteral("Total ") + cell(ctx, currency, 5) + blanks(9);
  switch (item_layout(kind)) {
  case ItemLayout::Invoice:
    // The 9 blanks stand under the rate, which has no total. After the value total at column 136
    // come the TCS and the grand total, which have no column in the item lines.
    return start + cell(ctx, t.cases, 9) + cell(ctx, t.bottles, 8) + cell(ctx, t.shells, 7) + blanks(9)
           + money(ctx, t.taxable, 10) + money(ctx, t.sgst, 12) + money(ctx, t.cgst, 12) + money(ctx, t.igst, 12)
           + money(ctx, t.cess, 12) + money(ctx, t.value_total(), 10) + QStringLiteral(" TCS ") + money(ctx, t.tcs, 13)
           + QStringLiteral(" Total") + grand_money(ctx, t.value_total() + t.tcs, 11);
  case ItemLayout::Empties:
    // Bottles and shells in 8 + 7 columns take the same 15 as the breakage layout's cases, bottles
    // and shells in 5 each, so breakage_totals starts at column 51 in both.
    return start + cell(ctx, t.bottles, 8) + cell(ctx, t.shells, 7) + breakage_totals(ctx, t)
           + money(ctx, t.value_total(), 10);
  case ItemLayout::Breakage:
    break;
  }
  // This layout closes with the stored total, where the other two use value_total.
  return start + cell(ctx, t.cases, 5) + cell(ctx, t.bottles, 5) + cell(ctx, t.shells, 5) + breakage_totals(ctx, t)
         + money(ctx, t.stored, 10);
}

double ask_approximate_value(AppContext& ctx)
{
  bool number = false;
  const double value =
    ctx.ui->input_box(QStringLiteral("Approx Value of Goods :"), ctx.APP_NAME, QStringLiteral("0")).trimmed().toDouble(&number);
  // Blanks around the number are accepted but digit grouping is not: " 1500 " gives 1500, "1,500"
  // gives 0, and so does an empty answer.
  return number ? value : 0;
}

CountWords count_words(AppContext& ctx, const DeliveryNoteTotals& t)
{
  const auto words = [&](double n) { return AMOUNT_IN_WORDS(ctx, n, false); };
  // Leaking and open bottles count with the good ones, and burst and rejected ones with the
  // broken: 10 bottles, 2 leaking and 1 open are put into words as 13. These groups match the
  // labels that shortage_box prints in front of them.
  return {words(t.cases), words(t.bottles + t.leak + t.openbs), words(t.shells), words(t.brkbot + t.burst + t.rejbot),
          words(t.brkcas + t.rejcas)};
}

QList<PageText> shortage_box(AppContext& ctx, const DeliveryNoteRow& first, const DeliveryNoteTotals& t,
                             const BoxPlace& place)
{
  const ShortageExcess s = shortage_and_excess(t, first);
  const CountWords w = count_words(ctx, t);
  // Each row is its label plus 7 + 7 + 6 = 20 columns of counts; the words start one column
  // further on, hence the 21 below. With a label width of 10 they begin 31 characters to the right
  // of the box's x.
  const auto counts = [&](const char* label, const CaseCount& c) {
    return ALIGN_TEXT(QString::fromLatin1(label), place.label_width, QStringLiteral("R")) + cell(ctx, c.cases, 7)
           + cell(ctx, c.bottles, 7) + cell(ctx, c.shells, 6);
  };
  // The counts stand in their columns; their words follow a blank after them (where a column rule
  // may run) and wrap within the box.
  const double words_x = place.x + (place.label_width + 21) * courier_advance(place.size);
  const auto at = [&](double x, double y, const QString& text) { return PageText{place.size, kBold, x, y, text}; };
  // Only the words pass through fit_block; the counts keep their fixed places. The words' leading
  // blanks differ, two before "Good/Leak/Open" and one before "Broken/Rejected", so that both
  // arrows stand in the same column.
  return in_reading_order(
    QList<PageText>{at(place.x, place.shortage_y, counts("Shortage", s.shortage)),
                    at(place.x, place.excess_y, counts("Excess", s.excess))}
    + fit_block({at(words_x, place.shortage_y,
                         QStringLiteral("  Good/Leak/Open --> C/s:") + w.cases + QStringLiteral("  B/s:") + w.good_bottles
                           + QStringLiteral("  S/s:") + w.shells),
                      at(words_x, place.excess_y,
                         QStringLiteral(" Broken/Rejected --> B/s:") + w.broken_bottles + QStringLiteral("  S/s:")
                           + w.broken_shells)},
                place.edges));
}

FigureLine liquid_value_line(const AppContext& ctx, double liquid, double empty)
{
  return QStringLiteral("Total Liquid Value ") + money(ctx, liquid, 15) + blanks(20) + QStringLiteral("Total Empty Value ")
         + money(ctx, empty, 15);
}

void write_gst_closing_pdf(AppContext& ctx, DruvPDF& pdf, const DeliveryNoteRow& first, const DeliveryNoteRow& last,
                           const DeliveryNoteTotals& totals, int company, const ColumnPlan& plan)
{
  const QChar direction = kind_direction(last.kind);
  // Uses the plan the item lines were placed with, so that the closing texts follow the rules
  // where widening has moved them.
  const QList<Rule> rules = plan.rules(gst_note_rules(company, last.edt, last.kind));
  if (direction == u'I')
    inward_closing(ctx, pdf, first, last, totals, company, rules);
  else
    outward_closing(ctx, pdf, last, totals, company, rules);
  footer(pdf, first, totals, company);
}

} // namespace bottling_documents
