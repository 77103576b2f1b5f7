/*
 * Lays a salary slip out as fixed-width text lines and writes such lines to a printer file.
 * slip_text_lines puts together the page heading, the employee box and one table per salary block;
 * its helpers build cells of set widths, so that rows meet the rulers. SlipTextFile knows nothing
 * of slips: it sends the printer setup when opened, turns each list of lines into bytes and
 * finishes with commit(). Changing one cell's width means changing the headings, rulers and totals
 * with it.
 */
#include "salary_documents/slip_text.h"

#include "common/app_context.h"
#include "pdf/pdf_format.h"
#include "salary_documents/slip_cells.h"

using namespace slip_cells;

namespace {

const QChar kFormFeed(12);
// On Epson printers this code doubles the width for the current line only, so nothing has to
// switch it off.
const QChar kDoubleWidth(14);

// 1 + 125 + 1 = 127 characters, the width the table rows have to add up to.
QString ruler(QChar end, QChar fill = u'-')
{
  return end + QString(125, fill) + end;
}

// The three cells of a salary or allowance head: fixed heads show their full-month amount; others
// only what is paid, whose zero shows as `other_zero`.
QString text_earning_part(const AppContext& ctx, const SlipCell& c, const QString& other_zero)
{
  // The part opens with a bar but does not close with one, as the next part brings its own.
  // Present or absent it is 3 x (1 + 13) = 42 characters.
  if (!c.present)
    return u'|' + blanks(13) + u'|' + blanks(13) + u'|' + blanks(13);
  const QString name = u'|' + text(ctx, c.name, 13) + u'|';
  if (c.fixed)
    return name + money(ctx, c.actual, 13) + u'|' + money(ctx, c.amount, 13);
  return name + blanks(13) + u'|' + money(ctx, c.amount, 13, other_zero);
}

// The last group on the line, so it also carries the closing bar: 43 characters, which with two
// earning parts of 42 makes 127. Its third cell lies under NET PAYABLE and stays blank.
QString text_deduction_part(const AppContext& ctx, const SlipCell& c)
{
  if (!c.present)
    return u'|' + blanks(13) + u'|' + blanks(13) + u'|' + blanks(13) + u'|';
  return u'|' + text(ctx, c.name, 13) + u'|' + money(ctx, c.amount, 13) + u'|' + blanks(13) + u'|';
}

QStringList block_lines(const AppContext& ctx, const SalaryBlock& b)
{
  QStringList lines{
    QStringLiteral("|-----------------------------------------+---------------------------+-------------+"
                   "-----------------------------------------|"),
    QStringLiteral("|SALARY              ACTUAL |     PAYABLE |  ALLOWANCES       ACTUALS |    PAYABLE  | "
                   "DEDUCTIONS                |NET PAYABLE  |"),
    QStringLiteral("|---------------------------|-------------|---------------------------|-------------|"
                   "---------------------------|-------------|"),
  };
  // The three lists are read by the same index, so allowances and deductions must be at least as
  // long as salary.
  for (qsizetype i = 0; i < b.salary.size(); ++i)
    lines << text_earning_part(ctx, b.salary[i], kBlank) + text_earning_part(ctx, b.allowances[i], kDash)
               + text_deduction_part(ctx, b.deductions[i]);
  lines << QString() << ruler(u'|');
  // Each 27-wide amount spans a name cell, a bar and an actual or amount cell (13 + 1 + 13), which
  // puts the total under its own column.
  lines << u'|' + text(ctx, QStringLiteral("TOTALS:"), 12) + blanks(2) + money(ctx, b.salary_actual, 13) + u'|'
             + money(ctx, b.salary_payable, 13) + u'|' + money(ctx, b.allowance_actual, 27) + u'|'
             + money(ctx, b.allowance_payable, 13) + u'|' + money(ctx, b.deduction_total, 27) + u'|'
             + money(ctx, b.net_payable(), 13) + u'|';
  // 14 for the label with its bar, 14 for the amount, then 1 + 97 + 1 makes 127.
  lines << QStringLiteral("|GROSS SALARY:") + money(ctx, b.gross_salary(), 14) + u'|' + blanks(97) + u'|';
  lines << ruler(u'\'');
  // This line lies below the closing ruler and follows no columns: the padding is stripped from
  // the amounts and " | " parts the entries.
  if (!b.contributions.isEmpty()) {
    QString line;
    for (const SlipCell& c : b.contributions)
      line += text(ctx, c.name, 13) + u':' + money(ctx, c.amount, 13).remove(u' ') + QStringLiteral(" | ");
    lines << line;
  }
  return lines;
}

QStringList employee_lines(const AppContext& ctx, const SalarySlip& s)
{
  // A cell reads the leave type of its description, or where the company has none of that name the
  // type of the conventional code; a type the company lacks has no days, and prints as none does.
  const auto leave = [&](const char* description, const char* code, int width, int decimals) {
    const std::optional<double> taken = s.leave_days(QString::fromLatin1(description), QString::fromLatin1(code));
    return days(ctx, taken.value_or(0), width, decimals);
  };
  // The days the month does not pay stand under the days worked, named.
  const auto outside = [&](const char* name, double count) {
    // The names passed in have eight characters, and 8 + 5 matches the 13 blanks used for a zero
    // count, so the Worked Days column keeps its width.
    return count > 0 ? QString::fromLatin1(name) + days(ctx, count, 5, 1) : blanks(13);
  };
  const QString label = s.identity_label + u':';
  return {
    QStringLiteral("|Employee Code|") + ALIGN_TEXT(QString(s.code), 27, QStringLiteral("C")) + u'|' + label
      + text(ctx, s.identity_number, 16) + QStringLiteral(" |") + leave("PRESENT", "wrk", 8, 1)
      + QStringLiteral("     |") + QStringLiteral("   Earn Lv. |") + leave("Earned", "el", 5, 1)
      + QStringLiteral("    |   LOP   |  ") + leave("Leave", "lop", 5, 1) + QStringLiteral(" |"),
    QStringLiteral("|Employee Name|") + text(ctx, s.name, 27) + u'|' + blanks(9) + u'|' + blanks(17) + u'|'
      + outside("Bef.Join", s.days_before_joining) + u'|' + QStringLiteral(" Casual Lv. |")
      + leave("Casual", "cl", 5, 0) + QStringLiteral("    |") + QStringLiteral("   CPL   |  ")
      + leave("Compensatory", "cpl", 5, 1) + QStringLiteral(" |"),
    QStringLiteral("|  Next of Kin|") + text(ctx, s.next_of_kin, 27) + u'|' + blanks(9) + u'|'
      + text(ctx, QStringLiteral(" Currency : ") + s.currency, 17) + u'|' + outside("Aft.Left", s.days_after_leaving)
      + u'|' + QStringLiteral("   Sick Lv. |") + leave("Medical", "ml", 5, 1) + QStringLiteral("    |")
      + QStringLiteral("   CPLW  |  ") + blanks(2) + QStringLiteral("    |"),
    QStringLiteral("|  Designation|") + text(ctx, s.designation, 27) + QStringLiteral("| Dep.Name|")
      + text(ctx, s.department, 17) + u'|' + outside("W/o Rev.", s.days_without_revision) + u'|'
      + QStringLiteral("    WDO     |") + leave("Week Day Off", "wdo", 5, 1) + QStringLiteral("    |    FL   |  ")
      + leave("Festival", "fl", 5, 1) + QStringLiteral(" |"),
  };
}

} // namespace

QStringList slip_text_lines(const AppContext& ctx, const SlipSettings& settings, const SalarySlip& slip)
{
  QStringList lines{
    kFormFeed + ALIGN_TEXT(QString(ctx.mCOMPANY_NAME), 132, QStringLiteral("C"), 1),
    ALIGN_TEXT(QString(settings.company_address), 132, QStringLiteral("C")),
  };
  // A slip without a salary row ends after the company name and address, but it still starts a
  // form of its own through the form feed.
  if (!slip.has_row)
    return lines;
  lines << kDoubleWidth + QStringLiteral("Salary For the Month of ") + slip.month;
  lines << ruler(u'.');
  lines << QStringLiteral("|    Employee Information                 |            Number         | Worked Days |"
                          "   Statutory Leave    |    Other Leave   |");
  lines << ruler(u'|');
  lines << employee_lines(ctx, slip);
  // A paid slip says whether its figures were worked out again: %2 becomes empty or "NOT", giving
  // "RECALCULATED" or "NOT RECALCULATED".
  if (slip.paid_on)
    lines << QStringLiteral("(SALARY PAID ON %1. %2 RECALCULATED)")
               .arg(short_date_text(ctx, *slip.paid_on), slip.recalculated ? QString() : QStringLiteral("NOT"));
  for (const SalaryBlock& b : slip.blocks) {
    if (!b.heading.isEmpty())
      lines << b.heading;
    lines << block_lines(ctx, b);
  }
  return lines;
}

SlipTextFile::SlipTextFile(const QString& path) : file_(path)
{
  // ESC C 24 sets the form length to 24 lines and code 15 turns on condensed print. The literal is
  // split because C is a hex digit and would otherwise be read as part of the \x1b escape.
  if (file_.open())
    write({QStringLiteral("\x1b" "C") + QChar(24) + QChar(15)});
}

void SlipTextFile::write(const QStringList& lines)
{
  // The list is joined into one buffer and handed over in a single write. An empty entry becomes a
  // blank line.
  QByteArray bytes;
  for (const QString& line : lines)
    bytes += pdf::to_ansi(line) + "\r\n";
  file_.write(bytes);
}

// The constructor and write() return no result, so the caller has to check this one.
bool SlipTextFile::commit()
{
  return file_.commit();
}
