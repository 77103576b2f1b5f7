#include "salary_documents/slip_writer.h"

#include "common/app_context.h"
#include "common/open_document.h"
#include "common/settings_files.h"
#include "employees/employee.h"
#include "payroll/salary_lists.h"
#include "pdf/jpeg_info.h"
#include "salary_documents/slip_pdf.h"
#include "salary_documents/slip_text.h"

#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>

#include <memory>

Q_LOGGING_CATEGORY(lcSlips, "brim.slips")

namespace {

QList<SalaryHead> structure_heads(AppContext& ctx, const QDate& date, const QStringList& types)
{
  return LOAD_SALARY_STRUCTURE(ctx.CS_BRIMVALETTA, ctx.mCOMPANY_NUMBER, date, types);
}

SlipHeads slip_heads(AppContext& ctx, const QDate& date)
{
  return SlipHeads::padded(structure_heads(ctx, date, {QStringLiteral("A")}), structure_heads(ctx, date, {QStringLiteral("B")}),
                           structure_heads(ctx, date, {QStringLiteral("D")}), structure_heads(ctx, date, {QStringLiteral("X")}));
}

// The letterhead when the company has a usable one; a picture that cannot be used is said once
// instead of on every page.
QString usable_letterhead(int company, QStringList& messages)
{
  const QString path = slip_letterhead_path(company);
  if (!QFileInfo::exists(path)) {
    qCInfo(lcSlips).noquote() << "no letterhead" << path;
    return {};
  }
  if (pdf::read_jpeg(path).error != pdf::JpegRead::Error::None) {
    messages << QStringLiteral("The letterhead %1 is not a JPEG picture; the slips were printed without it.").arg(path);
    return {};
  }
  return path;
}

} // namespace

SlipWriter::SlipWriter(AppContext& ctx, MonthData& month, const SlipRunRequest& request)
  : ctx_(ctx), month_(month), request_(request),
    settings_(read_slip_settings(ctx.CS_BRIMVALETTA, ctx.mCOMPANY_NUMBER)),
    builder_(ctx, settings_, slip_heads(ctx, month.frame.first),
             slip_leave_columns(ctx.CS_BRIMVALETTA, ctx.mCOMPANY_NUMBER, month), month.frame.first),
    journal_(settings_, structure_heads(ctx, month.frame.first,
                                 {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("D"), QStringLiteral("X")}))
{
}

void SlipWriter::read_rows()
{
  month_.reload_rows();
  rows_.clear();
  for (const RowValues& r : std::as_const(month_.row_values))
    rows_[normal_code(r.value(QStringLiteral("ecode")).toString())] << &r;
}

bool SlipWriter::write(const QList<SlipEmployee>& employees, SlipRunProgress& progress, SlipRunReport& report)
{
  read_rows();
  QDir().mkpath(install_path(QStringLiteral("REPORTS")));
  const bool chosen = !request_.chosen_ecode.trimmed().isEmpty();
  std::unique_ptr<SlipPdf> document;
  std::unique_ptr<SlipTextFile> text;
  if (request_.output == SlipRunRequest::Output::Pdf)
    document = std::make_unique<SlipPdf>(
      ctx_, settings_,
      SlipPdf::Files{slip_pdf_path(ctx_.mCOMPANY_NUMBER), install_path(QStringLiteral("FONTS")),
                     usable_letterhead(ctx_.mCOMPANY_NUMBER, report.messages)},
      request_.view);
  else
    text = std::make_unique<SlipTextFile>(slip_text_path(ctx_.mCOMPANY_NUMBER));

  for (const SlipEmployee& e : employees) {
    if (progress.cancelled())
      return false;
    progress.step();
    const QList<const RowValues*> rows = rows_.value(normal_code(e.ecode));
    const SalarySlip slip = builder_.build(e, rows, request_.designation, request_.recalculate);
    if (const RowValues* regular = regular_row(rows))
      journal_.gather(e, *regular);
    if (document) {
      chosen ? document->place_first() : document->place_next();
      document->draw(slip);
    } else {
      text->write(slip_text_lines(ctx_, settings_, slip));
    }
    report.messages << slip.notes;
    ++report.slips;
  }
  return finish(document.get(), text.get(), report);
}

bool SlipWriter::finish(SlipPdf* document, SlipTextFile* text, SlipRunReport& report)
{
  const bool written = document ? document->finish() : text->commit();
  report.output = document ? slip_pdf_path(ctx_.mCOMPANY_NUMBER) : slip_text_path(ctx_.mCOMPANY_NUMBER);
  if (!written)
    report.messages << QStringLiteral("The salary slips could not be written to %1.").arg(report.output);
  else if (text && request_.view)
    open_document(ctx_, report.output);
  return true;
}
