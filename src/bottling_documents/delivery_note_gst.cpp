#include "bottling_documents/delivery_note_gst.h"

#include "bottling_documents/delivery_grid_gst.h"
#include "bottling_documents/delivery_header.h"
#include "bottling_documents/delivery_note_pdf.h"
#include "bottling_documents/delivery_note_text.h"
#include "bottling/bottle_posting.h"
#include "bottling/company_rules.h"
#include "common/app_context.h"
#include "common/settings_files.h"
#include "common/value_format.h"
#include "pdf/druv_pdf.h"

namespace bottling_documents {

namespace {

// The item lines of the landscape page: 33 from below the header to above the total line.
constexpr LineBand kItemLines{0.3, 15.7};
constexpr double kFirstItemLine = 6.1;
constexpr double kTotalLine = 16.25;

// The item table's grid: its columns run between the header's rules and the total band's. A widened
// column takes room from the product names (from the empties' text of bottles or shells and their
// pack size), which keep their heading's width.
TableGrid item_grid(const QString& kind)
{
  if (item_layout(kind) == ItemLayout::Empties)
    return {0.4, 8, 5, 16.3, 26, 20};
  return {0.4, 8, 5, 16.3, 15, 7};
}

struct NoteRun {
  AppContext& ctx;
  const QList<DeliveryNoteRow>& rows;
  HeaderSetting setting;
  DeliveryNoteTotals totals;
  double position = 0;
  QList<QList<FigureLine>> item_lines; // by document line
  FigureLine total_line;

  int company() const { return setting.company.number; }
  const DeliveryNoteRow& first() const { return rows.first(); }
  const DeliveryNoteRow& last() const { return rows.last(); }
  bool gst() const { return bottling::gst_era(company(), last().edt); }
  // The page's rules: a document's lines share one date and kind.
  QList<Rule> rules() const { return setting.plan.rules(gst_note_rules(company(), last().edt, last().kind)); }
  // The lines of the document, valued and totalled, and the columns its figures need.
  void value_lines()
  {
    for (const DeliveryNoteRow& row : rows) {
      totals.add_quantities(row, company());
      if (!bottling::gst_era(company(), row.edt)) {
        item_lines << QList<FigureLine>();
        continue;
      }
      const ItemValues values = value_line(row, setting.company);
      totals.add_values(values);
      item_lines << gst_item_lines(ctx, row, values);
    }
    if (!gst())
      return;
    total_line = gst_total_line(ctx, last().kind, totals, setting.company.currency);
    QList<TableLine> table;
    for (const QList<FigureLine>& lines : item_lines)
      for (const FigureLine& line : lines)
        table << TableLine{line, kFirstItemLine};
    table << TableLine{total_line, kTotalLine};
    setting.plan = ColumnPlan::widen(item_grid(last().kind), table, gst_note_rules(company(), last().edt, last().kind));
  }
  // Before an item line: the header on a new page, or the first time.
  void header_when_due(const DeliveryNoteRow& row, const DeliveryOutput& out)
  {
    if (position == 0 || position > 66)
      PRINT_DELIVERY_HEADER_GST(ctx, position, row, setting, out);
  }
  // The page is full: it is ruled with the note that the document goes on in its total line, and
  // the next page starts with the header.
  void next_page(const DeliveryNoteRow& row, DruvPDF& pdf)
  {
    put_texts(pdf, 8, kBold, {{0.4, kTotalLine, continued_page_text(ctx, pdf.PDFPageNumber() + 1)}});
    DRAW_DELIVERY_GRID_GST(pdf, company(), row.edt, row.kind, setting.plan);
    pdf.PDFEndPage();
    pdf.PDFNewPage();
    PRINT_DELIVERY_HEADER_GST(ctx, position, row, setting, {&pdf, nullptr});
  }
};

QString write_pdf(NoteRun& run, const QString& fonts_folder)
{
  const QString path = install_path(QStringLiteral("REPORTS/") + delivery_note_pdf_name(run.first().series, run.first().sn));
  DruvPDF pdf(run.ctx, fonts_folder);
  begin_document_pdf(pdf, path, fonts_folder, note_pdf_start(path, true));
  const DeliveryOutput out{&pdf, nullptr};
  run.value_lines();
  if (const std::optional<QString>& unfit = run.setting.plan.unfit())
    return end_unprintable_pdf(pdf, path,
                               bottling::bottle_document_name(run.first().kind, run.first().series, run.first().sn),
                               *unfit);
  for (qsizetype i = 0; i < run.rows.size(); ++i) {
    const DeliveryNoteRow& row = run.rows[i];
    run.header_when_due(row, out);
    // The lines of one document line (an empty's bottles and shells) stay on one page.
    const QList<FigureLine>& lines = run.item_lines[i];
    if (!lines.isEmpty() && !kItemLines.fits(run.position, lines.size()))
      run.next_page(row, pdf);
    for (const FigureLine& line : lines) {
      put_line(pdf, 8, kBold, 0.4, run.position, run.setting.plan.line(line), run.rules());
      run.position += kItemLines.step;
    }
  }
  if (run.gst())
    put_line(pdf, 8, kBold, 0.4, kTotalLine, run.setting.plan.line(run.total_line), run.rules());
  write_gst_closing_pdf(run.ctx, pdf, run.first(), run.last(), run.totals, run.company(), run.setting.plan);
  DRAW_DELIVERY_GRID_GST(pdf, run.company(), run.last().edt, run.last().kind, run.setting.plan);
  return end_document_pdf(pdf, path, note_printed(run.setting.duplicate));
}

} // namespace

QString delivery_note_pdf_name(const QString& series, int number)
{
  QString name = series + QString::number(number);
  REPLACE_CHARS(name, QStringLiteral("-/.\\"), QString());
  return QStringLiteral("DealerDeliverNote") + name + QStringLiteral(".PDF");
}

QString PRINT_DELIVERY_NOTE_GST(AppContext& ctx, int company, const QString& kind, const QString& series, int number,
                                ReportViewer& viewer, int output_mode, int duplicate, long long load_weight,
                                const DeliveryNoteSetup& setup)
{
  const DocumentLines lines =
    read_document_lines(ctx.CS_BRIMVALETTA, DocumentKey{company, kind, series, number}, NoteForm::Gst);
  if (lines.rows.isEmpty())
    return {};
  const HeaderSetting setting{delivery_note_company(ctx), setup.texts, output_mode, duplicate, load_weight, {}};
  if (output_mode == kPdfMode) {
    NoteRun run{ctx, lines.rows, setting, {}, 0, {}, {}};
    return write_pdf(run, setup.fonts_folder);
  }
  const QString path = write_delivery_note_text(ctx, lines, setting, NoteForm::Gst);
  if (!path.isEmpty())
    viewer.show_file(path);
  return path;
}

} // namespace bottling_documents
