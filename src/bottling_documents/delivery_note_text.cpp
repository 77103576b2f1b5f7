#include "bottling_documents/delivery_note_text.h"

#include "bottling_documents/delivery_cells.h"
#include "bottling_documents/delivery_header.h"
#include "bottling_documents/delivery_note_pdf.h"
#include "bottling/bottle_kinds.h"
#include "bottling/company_rules.h"

#include <cmath>

namespace bottling_documents {

using bottling::kind_in_set;

namespace {

const QString kBar = QStringLiteral("|");

QString quantity_columns(const AppContext& ctx, const DeliveryNoteRow& r)
{
  return cell(ctx, r.product_name, 15) + u' ' + cell(ctx, r.pack_name, 10) + kBar + cell(ctx, r.complete, 6)
         + cell(ctx, r.bottle, 7) + cell(ctx, r.shell, 6) + kBar + cell(ctx, r.leak, 4) + kBar + cell(ctx, r.burst, 4)
         + kBar + cell(ctx, r.brkbot, 4) + cell(ctx, r.brkcas, 5) + kBar + cell(ctx, r.rejbot, 5)
         + cell(ctx, r.rejcas, 6) + kBar + cell(ctx, r.shortbot, 3) + cell(ctx, r.shortcas, 4) + kBar;
}

// The other country's goods notes show values; every other note the remarks of each line.
bool wide_rows(const QString& kind, int company)
{
  return company > 8000 && kind_in_set(kind, "FTOURV");
}

QString totals_row(const AppContext& ctx, const DeliveryNoteRow& last, const DeliveryNoteTotals& t,
                   const TextSums& sums, int company)
{
  const QString start = blanks(20) + QStringLiteral("Total |") + cell(ctx, t.cases, 6) + cell(ctx, t.bottles, 7)
                        + cell(ctx, t.shells, 6) + kBar + cell(ctx, t.leak, 4) + kBar + cell(ctx, t.burst, 4) + kBar
                        + cell(ctx, t.brkbot, 4) + cell(ctx, t.brkcas, 5) + kBar + cell(ctx, t.rejbot, 5)
                        + cell(ctx, t.rejcas, 6) + kBar + blanks(7) + kBar;
  if (wide_printer_text(last.kind, company))
    return start + cell(ctx, t.openbs, 4) + kBar + cell(ctx, sums.value, 8, 2) + QStringLiteral("|     |")
           + cell(ctx, sums.tax, 7, 2) + kBar + cell(ctx, sums.total, 10, 2) + kBar + cell(ctx, t.emptyamt, 6);
  return start + cell(ctx, t.expbot, 6) + kBar + cell(ctx, t.openbs, 4) + kBar;
}

QStringList filler_rows(const DeliveryNoteRow& last, int company, double position)
{
  const QString pattern =
    company > 8000 && kind_in_set(last.kind, "FRV")
      ? QStringLiteral("|    |    |         |           |       |    |        |     |       |          |      ")
      : QStringLiteral("|    |    |         |           |       |      |    |");
  QStringList rows;
  for (long long count = std::llround(position); count <= 43; ++count)
    rows << blanks(26) + kBar + blanks(19) + pattern;
  rows << QString(132, u'-');
  return rows;
}

QStringList shortage_box_rows(AppContext& ctx, const DeliveryNoteRow& first, const DeliveryNoteTotals& t)
{
  const ShortageExcess s = shortage_and_excess(t, first);
  const CountWords w = count_words(ctx, t);
  const auto counts = [&](const CaseCount& c) {
    return cell(ctx, c.cases, 7) + kBar + cell(ctx, c.bottles, 9) + kBar + cell(ctx, c.shells, 8) + kBar;
  };
  return {
    QStringLiteral(".----------------|--------------------------."),
    QStringLiteral("|Shortage        |") + counts(s.shortage),
    QStringLiteral("|----------------|-------|---------|--------| ") + escp::kCondensedOn
      + QStringLiteral("   Good/Leak/Open --> C/s:") + w.cases + QStringLiteral("  B/s:") + w.good_bottles
      + QStringLiteral("  S/s:") + w.shells,
    QStringLiteral("|Excess          |") + counts(s.excess),
    QStringLiteral("`----------------|--------------------------' ") + escp::kCondensedOn
      + QStringLiteral("  Broken/Rejected --> B/s:") + w.broken_bottles + QStringLiteral("  S/s:") + w.broken_shells
      + escp::kCondensedOff,
  };
}

QStringList closing_block_rows(AppContext& ctx, const DeliveryNoteRow& first, const DeliveryNoteRow& last,
                               const DeliveryNoteTotals& t, int company)
{
  const bool empties = kind_in_set(last.kind, "DY");
  if (kind_direction(last.kind) != u'I') {
    if (last.edt >= bottling::kGstStart || (bottling::gst_country(company) && empties))
      return {};
    if (empties)
      return {blanks(10) + QStringLiteral("APPROX VALUE OF GOODS Rs.") + cell(ctx, ask_approximate_value(ctx), 10, 2)};
    return {QString(), QString()};
  }
  if (bottling::gst_era(company, last.edt))
    return {};
  QStringList rows;
  if (kind_in_set(last.kind, "IJPR"))
    rows << QStringLiteral("Total Liquid Value ") + cell(ctx, t.stored, 15, 2) + blanks(20)
              + QStringLiteral("Total Empty Value ") + cell(ctx, t.emptyamt, 15, 2);
  if (!kind_in_set(last.kind, "IJ"))
    rows << shortage_box_rows(ctx, first, t);
  return rows;
}

QStringList footer_rows(const DeliveryNoteRow& last)
{
  QStringList rows = {
    QString(),
    QStringLiteral("      Remarks ___________________________       Dealer/Driver ________________"),
    QString(),
    QString(),
    QStringLiteral("   Prepared by __________  Checked By __________  Shipping Incharge __________"),
    QString(),
  };
  if (kind_in_set(last.kind, "DY"))
    rows << QString(escp::kCondensedOn) + escp::kDoubleWidth + QStringLiteral(" 1. Goods Not For Sale");
  // Form feed, condensed print off, double strike off, 10 characters an inch.
  rows << QString(escp::kFormFeed) + escp::kCondensedOff + escp::kEsc + u'H' + escp::kEsc + u'P';
  return rows;
}

} // namespace

QStringList text_item_rows(const AppContext& ctx, const DeliveryNoteRow& r, int company, TextSums& sums)
{
  const QString rule_start = QString(26, u'-') + kBar + QString(19, u'-');
  if (!wide_rows(r.kind, company))
    return {quantity_columns(ctx, r) + cell(ctx, r.expbot, 6) + kBar + cell(ctx, r.openbs, 4) + kBar
              + cell(ctx, r.pty_name, 33),
            rule_start + QStringLiteral("|----|----|---------|-----------|-------|------|----|") + QString(33, u'-')};
  const double value =
    r.filledamt + r.frtinamt + r.bedamt + r.sedamt + r.edcessamt + r.frtamt + r.rocamt - r.discountam;
  const double tax = r.lstamt + r.taxcessamt;
  const double total = value + r.cstamt + r.lstamt + r.taxcessamt + r.schgamt;
  sums.value += value;
  sums.tax += tax;
  sums.total += total;
  return {quantity_columns(ctx, r) + cell(ctx, r.openbs, 4) + kBar + cell(ctx, value, 8, 2) + kBar
            + cell(ctx, r.tax_pcnt(), 5, 2) + kBar + cell(ctx, tax, 7, 2) + kBar + cell(ctx, total, 10, 2) + kBar
            + cell(ctx, r.emptyamt, 6),
          rule_start + QStringLiteral("|----|----|---------|-----------|-------|----|--------|-----|-------|----------|------")};
}

QStringList text_closing_rows(AppContext& ctx, const DeliveryNoteRow& first, const DeliveryNoteRow& last,
                              const DeliveryNoteTotals& totals, const TextSums& sums, int company, double position)
{
  QStringList rows;
  if (kind_direction(last.kind) == u'O')
    rows << filler_rows(last, company, position);
  rows << totals_row(ctx, last, totals, sums, company) << QString(132, u'-');
  rows << closing_block_rows(ctx, first, last, totals, company);
  rows << footer_rows(last);
  return rows;
}

} // namespace bottling_documents
