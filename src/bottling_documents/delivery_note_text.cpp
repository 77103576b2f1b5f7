/*
 * Builds the delivery note as 132-column lines for a dot-matrix printer and writes them to one
 * text file per user. The writer walks the document lines once: each adds its quantities to the
 * totals and its printed amounts to the sums, then gives an item row and a rule. The closing rows
 * come last because they print those totals and sums. The item row and the totals columns also
 * serve the pre-GST PDF page, with blanks or dots in place of the bars, so a change of width here
 * moves that page too.
 */
#include "bottling_documents/delivery_note_text.h"

#include "bottling_documents/delivery_cells.h"
#include "bottling_documents/delivery_note_pdf.h"
#include "bottling/bottle_kinds.h"
#include "bottling/company_rules.h"
#include "common/ansi_text.h"
#include "common/app_context.h"
#include "common/settings_files.h"

#include <cmath>

namespace bottling_documents {

using bottling::kind_in_set;

namespace {

const QString kBar = QStringLiteral("|");

// The GST note shows the values of the other country's goods and sampling notes; the pre-GST
// note those of its goods notes, as its heading lines do. Every other note shows the remarks.
bool wide_rows(const QString& kind, int company, NoteForm form)
{
  if (form == NoteForm::PreGst)
    return wide_printer_text(kind, company);
  return other_country(company) && kind_in_set(kind, bottling::kinds::kSalesAndReturns);
}

// Fills the item table with empty rows so that the totals of a short note stand low on the page. A
// position of 40 gives four rows (40 to 43); from 44 on there are none, and just the closing rule
// of dashes is written. The bars must stand where item_row puts them: 26 characters, a bar, 19
// characters, then the pattern.
QStringList filler_rows(const DeliveryNoteRow& last, int company, double position)
{
  const QString pattern =
    other_country(company) && kind_in_set(last.kind, bottling::kinds::kExcisableInvoiceAndReturns)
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
  // The widths 7, 9 and 8 match the runs of dashes in the box's middle line; change them together.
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

// The GST note leaves out what its era prints in words on the PDF page only; the pre-GST note
// always writes the blocks of the document's direction.
QStringList closing_block_rows(AppContext& ctx, const DeliveryNoteRow& first, const DeliveryNoteRow& last,
                               const DeliveryNoteTotals& t, const RowSums& sums, NoteForm form, int company)
{
  const bool gst = form == NoteForm::Gst;
  const bool empties = kind_in_set(last.kind, bottling::kinds::kEmptyGatePasses);
  if (kind_direction(last.kind) != u'I') {
    // This return comes before the question below, so a GST note that leaves the value out does
    // not ask the user for it either.
    if (gst && (last.edt >= bottling::kGstStart || (home_country(company) && empties)))
      return {};
    if (empties)
      return {blanks(10) + QStringLiteral("APPROX VALUE OF GOODS Rs.") + cell(ctx, ask_approximate_value(ctx), 10, 2)};
    // Two blank rows stand here in place of the value line; the case above adds no row at all.
    return {QString(), QString()};
  }
  if (gst && bottling::gst_era(company, last.edt))
    return {};
  QStringList rows;
  // The liquid value comes from a different total in each form: the GST note takes the stored line
  // totals, the pre-GST note the sum of the row totals worked out by row_amounts. The value line
  // and the box below are decided separately, so a document can get both, one or neither.
  if (kind_in_set(last.kind, bottling::kinds::kPurchasesAndReturns))
    rows << liquid_value_line(ctx, gst ? t.stored : sums.total, t.emptyamt).text;
  if (!kind_in_set(last.kind, bottling::kinds::kGoodsInwards))
    rows << shortage_box_rows(ctx, first, t);
  return rows;
}

// The last row ejects the page and switches the print modes off again. An ESC/P printer keeps a
// mode until it is told otherwise, so without this row the next print job could start in this
// one's type.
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
  if (kind_in_set(last.kind, bottling::kinds::kEmptyGatePasses))
    rows << QString(escp::kCondensedOn) + escp::kDoubleWidth + QStringLiteral(" 1. Goods Not For Sale");
  // Form feed, condensed print off, double strike off, 10 characters an inch.
  rows << QString(escp::kFormFeed) + escp::kCondensedOff + escp::kEsc + u'H' + escp::kEsc + u'P';
  return rows;
}

} // namespace

// When the user name leaves nothing usable for a file name, the plain name without a suffix is
// taken, and such users share that file.
QString delivery_note_text_path(const AppContext& ctx)
{
  const QString user = file_name_part(ctx.DCMB_USERNAME);
  const QString name = user.isEmpty() ? QStringLiteral("DealerDeliverNote.TXT")
                                      : QStringLiteral("DealerDeliverNote_%1.TXT").arg(user);
  return install_path(QStringLiteral("REPORTS/") + name);
}

// Both styles give the good cases, bottles and shells 19 characters: 6 + 7 + 6 in the text, 6 + 1
// + 6 + 1 + 5 on the PDF page. The later columns therefore start at the same place in both.
// Counted from 0, the PDF's blanks fall in columns 26, 33, 40 and 46, which is where the pre-GST
// column rules are drawn; a changed width needs those rules, the heading lines, the filler rows
// and the totals changed with it.
FigureLine item_row(const AppContext& ctx, const DeliveryNoteRow& r, const ShownQuantities& s, const RowAmounts& a,
                    bool wide, RowStyle style)
{
  const auto q = [&](const std::optional<double>& value, int width) { return optional_cell(ctx, value, width); };
  const QChar bar = style == RowStyle::Text ? u'|' : u' ';
  const QString goods = style == RowStyle::Text ? q(s.complete, 6) + q(s.bottle, 7) + q(s.shell, 6)
                                                : q(s.complete, 6) + u' ' + q(s.bottle, 6) + u' ' + q(s.shell, 5);
  const QString row = cell(ctx, r.product_name, 15) + u' ' + cell(ctx, r.pack_name, 10) + bar + goods + bar
                      + q(s.leak, 4) + bar + q(s.burst, 4) + bar + q(s.brkbot, 4) + q(s.brkcas, 5) + bar
                      + q(s.rejbot, 5) + q(s.rejcas, 6) + bar + q(s.shortbot, 3) + q(s.shortcas, 4) + bar;
  // The part up to here takes 87 characters. The wide ending adds 45 and the narrow one 6 + 1 + 4
  // + 1 + 33 = 45 as well, so either row fills the 132 columns.
  if (wide)
    return row + q(s.openbs, 4) + bar + money(ctx, a.value, 8) + bar + cell(ctx, a.tax_pcnt, 5, 2) + bar
           + money(ctx, a.tax, 7) + bar + money(ctx, a.total, 10) + bar + optional_money(ctx, s.emptyamt, 6, 0);
  return row + q(s.expbot, 6) + bar + q(s.openbs, 4) + bar + cell(ctx, r.pty_name, 33);
}

// Starts at the cases, so the caller must put 27 characters before it: 20 blanks and "Total |" in
// the text, 15 blanks, "Total ." and a currency of 5 on the PDF page. The 7 blanks stand under the
// short bottles and shells, and the wide layout's 5 blanks under the tax percentage, which has no
// total.
FigureLine totals_columns(const AppContext& ctx, const DeliveryNoteRow& last, const DeliveryNoteTotals& t,
                          const RowSums& sums, int company, QChar bar)
{
  const QString start = cell(ctx, t.cases, 6) + cell(ctx, t.bottles, 7) + cell(ctx, t.shells, 6) + bar
                        + cell(ctx, t.leak, 4) + bar + cell(ctx, t.burst, 4) + bar + cell(ctx, t.brkbot, 4)
                        + cell(ctx, t.brkcas, 5) + bar + cell(ctx, t.rejbot, 5) + cell(ctx, t.rejcas, 6) + bar
                        + blanks(7) + bar;
  if (wide_printer_text(last.kind, company))
    return start + cell(ctx, t.openbs, 4) + bar + money(ctx, sums.value, 8) + bar + blanks(5) + bar
           + money(ctx, sums.tax, 7) + bar + money(ctx, sums.total, 10) + bar + money(ctx, sums.empties, 6, 0);
  return start + cell(ctx, t.expbot, 6) + bar + cell(ctx, t.openbs, 4) + bar;
}

QStringList text_item_rows(const AppContext& ctx, const DeliveryNoteRow& r, const ShownQuantities& shown,
                           NoteForm form, int company, RowSums& sums)
{
  const RowAmounts amounts = row_amounts(r, form);
  // Each call adds the row's amounts to the sums, so call this once for a document line; a second
  // call would count the line twice.
  sums.add(amounts, form);
  const bool wide = wide_rows(r.kind, company, form);
  const QString rule_start = QString(26, u'-') + kBar + QString(19, u'-');
  const QString rule =
    wide ? rule_start + QStringLiteral("|----|----|---------|-----------|-------|----|--------|-----|-------|----------|------")
         : rule_start + QStringLiteral("|----|----|---------|-----------|-------|------|----|") + QString(33, u'-');
  return {item_row(ctx, r, shown, amounts, wide, RowStyle::Text).text, rule};
}

QStringList text_closing_rows(AppContext& ctx, const DeliveryNoteRow& first, const DeliveryNoteRow& last,
                              const DeliveryNoteTotals& totals, const RowSums& sums, NoteForm form, int company,
                              double position)
{
  QStringList rows;
  if (kind_direction(last.kind) == u'O')
    rows << filler_rows(last, company, position);
  rows << blanks(20) + QStringLiteral("Total |") + totals_columns(ctx, last, totals, sums, company, u'|').text
       << QString(132, u'-');
  rows << closing_block_rows(ctx, first, last, totals, sums, form, company);
  rows << footer_rows(last);
  return rows;
}

QString write_delivery_note_text(AppContext& ctx, const DocumentLines& lines, const HeaderSetting& setting,
                                 NoteForm form)
{
  AnsiTextWriter file(delivery_note_text_path(ctx));
  if (!file.open())
    return {};
  // The header functions can write to a PDF or to a text file; the null PDF leaves the text file
  // as the output.
  const DeliveryOutput out{nullptr, &file};
  const auto header = form == NoteForm::Gst ? PRINT_DELIVERY_HEADER_GST : PRINT_DELIVERY_HEADER;
  const int company = setting.company.number;
  DeliveryNoteTotals totals;
  RowSums sums;
  // Counts the print lines used on the page, two for each document line: its row and its rule. A
  // document line still goes on the page at position 66; beyond that the header comes first.
  double position = 0;
  for (qsizetype i = 0; i < lines.rows.size(); ++i) {
    const DeliveryNoteRow& row = lines.rows[i];
    // A full page gets the header again; the printer's page length makes the new page.
    if (position == 0 || position > 66)
      header(ctx, position, row, setting, out);
    totals.add_quantities(row, company, form);
    for (const QString& line : text_item_rows(ctx, row, lines.shown[i], form, company, sums))
      file.write_line(line);
    position += 2;
  }
  // The document must have at least one line, since first() and last() are read here. All closing
  // rows are built before the first of them is written, so any question to the user comes before
  // that.
  for (const QString& line :
       text_closing_rows(ctx, lines.rows.first(), lines.rows.last(), totals, sums, form, company, position))
    file.write_line(line);
  // The path is returned only when closing succeeds, so the caller never gets the name of a file
  // whose closing failed.
  return file.close() ? file.path() : QString();
}

} // namespace bottling_documents
