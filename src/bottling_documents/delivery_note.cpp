/*
 * Prints one delivery note in its pre-GST form, as a PDF or as printer text. The document's rows
 * are read once and then handed to the writer for the output mode. The PDF writer formats the
 * whole table and its totals first, because the column widths depend on every figure, and only
 * then draws page by page: header, rows, closing blocks and the grid over them. The result is the
 * path from the writer, or an empty string when the document has no rows.
 */
#include "bottling_documents/delivery_note.h"

#include "bottling_documents/delivery_header.h"
#include "bottling_documents/delivery_note_pdf.h"
#include "bottling_documents/delivery_note_pre_gst_pdf.h"
#include "bottling_documents/delivery_note_text.h"
#include "bottling/bottle_posting.h"
#include "common/app_context.h"
#include "common/settings_files.h"
#include "pdf/druv_pdf.h"

namespace bottling_documents {

namespace {

// The item rows of the portrait page: 40 from below the header to above the totals line.
constexpr LineBand kItemRows{0.3, 17.8};
// Must equal the position that the PDF header sets. From here 39 steps of 0.3 lead to 17.8, the
// fortieth and last row of a page.
constexpr double kFirstItemRow = 6.1;
constexpr double kTotalsLine = 18.35;

// The rows and their totals line, with the totals of the document, worked out before the first
// page: the columns of every page follow the figures they print.
struct PreGstTable {
  DeliveryNoteTotals totals;
  RowSums sums;
  QList<TableLine> lines; // the rows, then the totals line
};

// The rows must not be empty, since the totals line is built from the last one. The result holds
// one line more than there are rows: line i belongs to row i, and the last is the totals line.
PreGstTable pre_gst_table(const AppContext& ctx, const DocumentLines& lines, const DeliveryNoteCompany& company)
{
  PreGstTable table;
  for (qsizetype i = 0; i < lines.rows.size(); ++i) {
    table.totals.add_quantities(lines.rows[i], company.number, NoteForm::PreGst);
    table.sums.add(row_amounts(lines.rows[i], NoteForm::PreGst), NoteForm::PreGst);
    // Every row is entered at the y of the first item row, whatever page and height it is drawn at
    // later.
    table.lines << TableLine{pre_gst_item_row(ctx, lines.rows[i], lines.shown[i], company.number), kFirstItemRow};
  }
  table.lines << TableLine{pre_gst_totals_line(ctx, lines.rows.last(), table.totals, table.sums, company), kTotalsLine};
  return table;
}

// The setting is taken by value because the column plan is filled in here.
QString write_pre_gst_pdf(AppContext& ctx, const DocumentLines& lines, HeaderSetting setting,
                          const QString& fonts_folder)
{
  const DeliveryNoteRow& first = lines.rows.first();
  const DeliveryNoteRow& last = lines.rows.last();
  const QString path = install_path(QStringLiteral("REPORTS/") + delivery_note_pdf_name(first.series, first.sn));
  DruvPDF pdf(ctx, fonts_folder);
  begin_document_pdf(pdf, path, fonts_folder, note_pdf_start(path, false));
  const int company = setting.company.number;
  const bool wide = wide_printer_text(first.kind, company);
  const PreGstTable table = pre_gst_table(ctx, lines, setting.company);
  // Has to come before the first header, whose headings are laid out by this plan.
  setting.plan = ColumnPlan::widen(kPreGstTable, table.lines, pre_gst_note_rules(wide));
  // If the columns cannot be made to fit, the document is ended here, before any header or row is
  // drawn.
  if (const std::optional<QString>& unfit = setting.plan.unfit())
    return end_unprintable_pdf(pdf, path, bottling::bottle_document_name(first.kind, first.series, first.sn), *unfit);
  const QList<Rule> rules = setting.plan.rules(pre_gst_note_rules(wide));
  double position = 0;
  PRINT_DELIVERY_HEADER(ctx, position, first, setting, {&pdf, nullptr});
  for (qsizetype i = 0; i < lines.rows.size(); ++i) {
    const DeliveryNoteRow& row = lines.rows[i];
    // A full page is ruled with the note that the document goes on in its totals line; the next
    // page starts with the header.
    if (!kItemRows.fits(position, 1)) {
      // The grid goes over the finished texts, so the note is written first. The page number is
      // read while this page is still open, hence the + 1 for the next one.
      put_texts(pdf, 8, kBold, {{0.4, kTotalsLine, continued_page_text(ctx, pdf.PDFPageNumber() + 1)}});
      DRAW_DELIVERY_GRID(pdf, wide, setting.plan);
      pdf.PDFEndPage();
      pdf.PDFNewPage();
      // The header is drawn from the row that opens the new page, and it sets the position back to
      // the first item row. As the room is checked before a row is drawn, exactly 40 rows stay on
      // one page and the 41st starts another.
      PRINT_DELIVERY_HEADER(ctx, position, row, setting, {&pdf, nullptr});
    }
    put_line(pdf, kPreGstTableSize, kBold, 0.4, position, setting.plan.line(table.lines[i].line), rules);
    position += kItemRows.step;
  }
  put_line(pdf, kPreGstTableSize, kBold, 0.4, kTotalsLine, setting.plan.line(table.lines.last().line), rules);
  write_pre_gst_closing_pdf(ctx, pdf, first, last, table.totals, table.sums, company, setting.plan);
  DRAW_DELIVERY_GRID(pdf, wide, setting.plan);
  return end_document_pdf(pdf, path, note_printed(setting.duplicate));
}

} // namespace

QString PRINT_DELIVERY_NOTE(AppContext& ctx, int company, const QString& kind, const QString& series, int number,
                            ReportViewer& viewer, int output_mode, int duplicate, const DeliveryNoteSetup& setup)
{
  const DocumentLines lines =
    read_document_lines(ctx.CS_BRIMVALETTA, DocumentKey{company, kind, series, number}, NoteForm::PreGst);
  // Must stay ahead of the writers, which take the first and last row without checking.
  if (lines.rows.isEmpty())
    return {};
  // The load weight is left at 0 because neither pre-GST header prints it, and the plan starts
  // empty because the PDF writer works it out.
  const HeaderSetting setting{delivery_note_company(ctx), setup.texts, output_mode, duplicate, 0, {}};
  if (output_mode == kPdfMode)
    return write_pre_gst_pdf(ctx, lines, setting, setup.fonts_folder);
  const QString path = write_delivery_note_text(ctx, lines, setting, NoteForm::PreGst);
  // Only the printer text is shown in the viewer from here, and only when a file path came back;
  // the PDF branch has already returned.
  if (!path.isEmpty())
    viewer.show_file(path);
  return path;
}

} // namespace bottling_documents
