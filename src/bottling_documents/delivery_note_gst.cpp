#include "bottling_documents/delivery_note_gst.h"

#include "bottling_documents/delivery_grid_gst.h"
#include "bottling_documents/delivery_header.h"
#include "bottling_documents/delivery_note_pdf.h"
#include "bottling_documents/delivery_note_text.h"
#include "bottling/company_rules.h"
#include "common/ansi_text.h"
#include "common/app_context.h"
#include "common/open_document.h"
#include "common/settings_files.h"
#include "common/value_format.h"
#include "pdf/druv_pdf.h"

namespace bottling_documents {

namespace {

struct NoteRun {
  AppContext& ctx;
  const QList<DeliveryNoteRow>& rows;
  HeaderSetting setting;
  DeliveryNoteTotals totals;
  double position = 0;

  int company() const { return setting.company.number; }
  const DeliveryNoteRow& first() const { return rows.first(); }
  const DeliveryNoteRow& last() const { return rows.last(); }
  // Before an item line: the header on a new page, or the first time.
  void header_when_due(const DeliveryNoteRow& row, const DeliveryOutput& out)
  {
    if (position == 0 || position > 66)
      PRINT_DELIVERY_HEADER_GST(ctx, position, row, setting, out);
  }
};

QString write_pdf(NoteRun& run, const QString& fonts_folder)
{
  const QString path = install_path(QStringLiteral("REPORTS/") + delivery_note_pdf_name(run.first().series, run.first().sn));
  DruvPDF pdf(run.ctx, fonts_folder);
  pdf.PDFTitle(path.chopped(4));
  pdf.PDFFileName(path);
  pdf.PDFLoadAfm(fonts_folder.isEmpty() ? install_path(QStringLiteral("FONTS")) : fonts_folder);
  pdf.PDFView(true);
  pdf.PDFOrientation(0);
  pdf.PDFBeginDoc();
  pdf.PDFSetLeftMargin(0.01);
  pdf.PDFSetTopMargin(0);
  const DeliveryOutput out{&pdf, nullptr};
  for (const DeliveryNoteRow& row : run.rows) {
    run.header_when_due(row, out);
    run.totals.add_quantities(row, run.company());
    if (!bottling::gst_era(run.company(), row.edt))
      continue;
    const ItemValues values = value_line(row, run.setting.company);
    run.totals.add_values(values);
    for (const QString& line : gst_item_lines(run.ctx, row, values)) {
      pdf.PDFTextOut(line, 0.4, run.position);
      run.position += 0.3;
    }
  }
  if (bottling::gst_era(run.company(), run.last().edt))
    pdf.PDFTextOut(gst_total_line(run.ctx, run.last().kind, run.totals, run.setting.company.currency), 0.4, 16.25);
  write_gst_closing_pdf(run.ctx, pdf, run.first(), run.last(), run.totals, run.company());
  DRAW_DELIVERY_GRID_GST(pdf, run.company(), run.last().edt, run.last().kind);
  pdf.PDFEndDoc();
  if (!pdf.written())
    return {};
  // The note that travels with the goods is printed once; a copy asked for as a duplicate is only
  // shown, so that no second note goes out with the same load.
  if (run.setting.duplicate == 0)
    pdf.PDFPrint(QString());
  return path;
}

QString write_text(NoteRun& run, ReportViewer& viewer)
{
  AnsiTextWriter file(install_path(QStringLiteral("REPORTS/") + kDeliveryNoteTextName));
  if (!file.open())
    return {};
  const DeliveryOutput out{nullptr, &file};
  TextSums sums;
  for (const DeliveryNoteRow& row : run.rows) {
    run.header_when_due(row, out);
    run.totals.add_quantities(row, run.company());
    for (const QString& line : text_item_rows(run.ctx, row, run.company(), sums))
      file.write_line(line);
    run.position += 2;
  }
  for (const QString& line :
       text_closing_rows(run.ctx, run.first(), run.last(), run.totals, sums, run.company(), run.position))
    file.write_line(line);
  if (!file.close())
    return {};
  viewer.show_file(file.path());
  return file.path();
}

} // namespace

void DesktopReportViewer::show_file(const QString& path)
{
  open_document(ctx_, path);
}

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
  const QList<DeliveryNoteRow> rows =
    read_delivery_note_rows(ctx.CS_BRIMVALETTA, DocumentKey{company, kind, series, number});
  if (rows.isEmpty())
    return {};
  NoteRun run{ctx, rows, HeaderSetting{delivery_note_company(ctx), setup.texts, output_mode, duplicate, load_weight}, {}};
  return output_mode == kPdfMode ? write_pdf(run, setup.fonts_folder) : write_text(run, viewer);
}

} // namespace bottling_documents
