/*
 * Writes a month's salary slips into one PDF or one printer text file and gathers the
 * salary-payable journal from the same rows. The constructor fixes the month, settings and head
 * lists. write() then walks the employee codes a share at a time, and read_share() refills the
 * member tables for each share. For each employee, documented_rows() filters the rows, and
 * regular_row() decides between a slip with a journal entry and a left_out() message. The output
 * is opened with the first slip and completed by finish(). Row pointers refer into row_values_, so
 * none may be kept from one share to the next.
 */
#include "salary_documents/slip_writer.h"

#include "common/app_context.h"
#include "common/open_document.h"
#include "common/settings_files.h"
#include "employees/employee.h"
#include "payroll/documented_salary.h"
#include "payroll/salary_lists.h"
#include "pdf/jpeg_info.h"
#include "salary_documents/slip_pdf.h"
#include "salary_documents/slip_text.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QLoggingCategory>

#include <algorithm>
#include <memory>

Q_LOGGING_CATEGORY(lcSlips, "brim.slips")

namespace {

// The employees whose records and rows are read at once: what a month holds at once is a share's,
// however many employees the month has.
constexpr qsizetype kEmployeesAShare = 500;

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
  // A missing file is only logged, while one that cannot be read as a JPEG also reaches the user's
  // messages. Both give an empty path.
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

// Members are initialised in the order the header declares them, so frame_ and settings_ must stay
// declared before builder_ and journal_, which are built from them. ctx_ and request_ are
// references: both objects must outlive the writer.
SlipWriter::SlipWriter(AppContext& ctx, const QDate& date, const SlipRunRequest& request)
  : ctx_(ctx),
    frame_(MonthFrame::of(date)),
    request_(request),
    settings_(read_slip_settings(ctx.CS_BRIMVALETTA, ctx.mCOMPANY_NUMBER)),
    builder_(ctx, settings_, slip_heads(ctx, frame_.first), slip_leave_columns(ctx.CS_BRIMVALETTA, ctx.mCOMPANY_NUMBER),
             frame_.first),
    journal_(settings_,
             structure_heads(ctx, frame_.first,
                             {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("D"), QStringLiteral("X")}))
{
}

// Replaces everything held for the previous share. With 1200 codes, write() calls this with `from`
// 0, 500 and 1000, and mid() cuts the last share to 200 codes.
void SlipWriter::read_share(const QStringList& codes, qsizetype from)
{
  const QStringList share = codes.mid(from, kEmployeesAShare);
  employees_ = slip_employees_of(ctx_.CS_BRIMVALETTA, ctx_.mCOMPANY_NUMBER, share);
  // The rows under the code as the employee list holds it, or as the tables should.
  QStringList row_codes = share;
  for (const QString& code : share)
    if (normal_code(code) != code)
      row_codes << normal_code(code);
  // rows_ points into row_values_, so it is emptied before the assignment below replaces the rows
  // it points to.
  rows_.clear();
  row_values_ = read_salary_rows(ctx_, frame_, row_codes);
  QList<qint64> keys;
  // The addresses taken here hold only while row_values_ is left unchanged; std::as_const also
  // keeps the loop from detaching the list.
  for (const RowValues& r : std::as_const(row_values_)) {
    // Rows found under either spelling of a code meet under its normal form, which is the key
    // write() looks up.
    rows_[normal_code(r.value(QStringLiteral("ecode")).toString())] << &r;
    keys << r.value(QStringLiteral("rowpos")).toInt();
  }
  documented_ = documented_rows_of(ctx_.CS_BRIMVALETTA, keys);
}

bool SlipWriter::write(const QStringList& codes, SlipRunProgress& progress, SlipRunReport& report,
                       const QHash<QString, QString>& refused)
{
  QDir().mkpath(install_path(QStringLiteral("REPORTS")));
  const bool chosen = !request_.chosen_ecode.trimmed().isEmpty();
  std::unique_ptr<SlipPdf> document;
  std::unique_ptr<SlipTextFile> text;
  // The output is begun with its first slip: a run whose employees are all left out writes none.
  const auto open_output = [&] {
    // Runs at most once, because write() first tests that neither output exists. The PDF takes the
    // view flag here, whereas the text file is opened by finish().
    if (request_.output == SlipRunRequest::Output::Pdf)
      document = std::make_unique<SlipPdf>(ctx_, settings_,
                                           SlipPdf::Files{slip_pdf_path(ctx_.mCOMPANY_NUMBER),
                                                          install_path(QStringLiteral("FONTS")),
                                                          usable_letterhead(ctx_.mCOMPANY_NUMBER, report.messages)},
                                           request_.view);
    else
      text = std::make_unique<SlipTextFile>(slip_text_path(ctx_.mCOMPANY_NUMBER));
  };
  // The reasons are keyed again by normal code, so that a code spelled differently in `refused`
  // still finds its employee.
  QHash<QString, QString> why;
  for (auto it = refused.cbegin(); it != refused.cend(); ++it)
    why.insert(normal_code(it.key()), it.value());

  for (qsizetype from = 0; from < codes.size(); from += kEmployeesAShare) {
    read_share(codes, from);
    for (const SlipEmployee& e : std::as_const(employees_)) {
      // Returning here drops the output object without reaching finish() or commit().
      if (progress.cancelled())
        return false;
      // Counted before the rows are looked at, so employees left out advance the progress too.
      progress.step();
      const QString code = normal_code(e.ecode);
      const QList<const RowValues*> rows = documented_rows(rows_.value(code));
      const RowValues* regular = regular_row(rows);
      if (!regular) {
        // Gets the unfiltered rows, so that left_out() can tell a month without a salary row from
        // one whose row may not be documented.
        report.messages << left_out(code, rows_.value(code), why.value(code));
        report.left_out << e.ecode;
        continue;
      }
      // The slip is built from all the documented rows of the employee, the journal from the
      // regular row alone.
      const SalarySlip slip = builder_.build(e, rows, request_.designation, request_.recalculate);
      journal_.gather(e, *regular);
      if (!document && !text)
        open_output();
      if (document) {
        // A run for one chosen employee uses the first place; otherwise each slip takes the place
        // after the one before it.
        chosen ? document->place_first() : document->place_next();
        document->draw(slip);
      } else {
        text->write(slip_text_lines(ctx_, settings_, slip));
      }
      report.messages << slip.notes;
      ++report.slips;
    }
  }
  if (!document && !text) {
    report.messages << QStringLiteral("No Employees to Print");
    return true;
  }
  return finish(document.get(), text.get(), report);
}

QList<const RowValues*> SlipWriter::documented_rows(const QList<const RowValues*>& rows) const
{
  QList<const RowValues*> documented;
  for (const RowValues* r : rows)
    if (documented_.contains(r->value(QStringLiteral("rowpos")).toInt()))
      documented << r;
  return documented;
}

// The journal is mentioned only when paid salary is recalculated for all employees, that is, with
// no chosen code. A reason handed over in `why` goes before one worked out from the rows.
QString SlipWriter::left_out(const QString& code, const QList<const RowValues*>& rows, const QString& why) const
{
  const bool journal = request_.recalculate && request_.chosen_ecode.trimmed().isEmpty();
  const QString who = QStringLiteral("No slip for %1%2: ")
                        .arg(code,
                             journal ? QStringLiteral(", and nothing of it in the Salary Payable journal") : QString());
  if (!why.isEmpty())
    return who + why;
  const RowValues* regular = regular_row(rows);
  // The tests run from the most specific cause down: no regular row, then a paid row without
  // recalculation, then the rest. A paid row in a recalculating run therefore gets the last
  // reason.
  const QString reason = !regular ? QStringLiteral("the month has no salary row")
                         : row_is_paid(*regular) && !request_.recalculate
                           ? QStringLiteral("it is paid, and is computed again only with \"Recalculate Paid Salary\"")
                           : QStringLiteral("it has not been computed since its data last changed");
  // arg() binds to the literal alone, so a percent sign inside `who` is not taken for a
  // placeholder. The C locale gives English month names on any system, such as "April 2024".
  return who
         + QStringLiteral("its salary for %1 is not computed: %2")
             .arg(QLocale::c().toString(frame_.first, QStringLiteral("MMMM yyyy")), reason);
}

// Exactly one of the two pointers is set. A failed write is told by a message, not by the result:
// true means only that the run was not cancelled.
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
