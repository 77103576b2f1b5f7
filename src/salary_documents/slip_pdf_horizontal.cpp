// "Horizontal x 3": a slip across the full page width, its heads three to a line (salary,
// allowance, deduction).
#include "salary_documents/slip_pdf.h"

#include "common/app_context.h"
#include "salary_documents/slip_cells.h"

using namespace slip_cells;

namespace {

// The width counts characters in the font in force, so page-wide headings pair it with the size
// just set: 80 at size 12, 90 at size 10 and 60 at size 14.
QString centred(const QString& text, int width)
{
  return ALIGN_TEXT(QString(text), width, QStringLiteral("C"));
}

// Salary or allowance cells; the payable of a head that is not fixed shows its zero as
// `other_zero`.
QString earning_part(const AppContext& ctx, const SlipCell& c, const QString& other_zero)
{
  // An absent head still fills its 13 + 1 + 12 + 1 + 12 = 39 characters, because the next group is
  // appended to the same line and would otherwise slide left.
  if (!c.present)
    return blanks(13) + u'|' + blanks(12) + u'|' + blanks(12);
  const QString name = text(ctx, c.name, 13) + u'|';
  if (c.fixed)
    return name + money(ctx, c.actual, 12) + u'|' + money(ctx, c.amount, 12);
  return name + blanks(12) + u'|' + money(ctx, c.amount, 12, other_zero);
}

QString deduction_part(const AppContext& ctx, const SlipCell& c)
{
  if (!c.present)
    return blanks(13) + u'|' + blanks(12) + u'|' + blanks(13);
  // The last 13 blanks stand under NET PAYABLE, a column that has a figure only in the totals
  // line.
  return text(ctx, c.name, 13) + u'|' + money(ctx, c.amount, 12) + u'|' + blanks(13) + u'|';
}

} // namespace

void SlipPdf::horizontal_employee(const SalarySlip& s)
{
  font(12);
  write_line(centred(QStringLiteral("Salary For the Month of ") + s.month, 80));
  add_rule();
  font(10);
  write_line(centred(QStringLiteral("Employee Details"), 90));
  add_rule();
  font(8);
  // Labels are padded to 11 characters, so the four lines share columns of 11, 40, 11 and 17.
  write_line(QStringLiteral("       Code|") + centred(s.code, 40) + QStringLiteral("| Department|")
             + text(ctx_, s.department, 17));
  write_line(QStringLiteral("       Name|") + text(ctx_, s.name, 40) + u'|' + s.identity_label + u'|'
             + text(ctx_, s.identity_number, 17));
  write_line(QStringLiteral("Next of Kin|") + text(ctx_, s.next_of_kin, 40) + u'|' + blanks(11) + u'|' + blanks(17));
  write_line(QStringLiteral("Designation|") + text(ctx_, s.designation, 40) + QStringLiteral("|  Currency |")
             + centred(s.currency, 17));
  add_rule();
  font(10);
  write_line(centred(QStringLiteral("Leave Details"), 90));
  add_rule();
  font(8);
  QString line;
  for (qsizetype i = 0; i < s.leaves.size(); ++i) {
    line += ALIGN_TEXT(QString(s.leaves[i].description), 16, QStringLiteral("R")) + u':'
            + days(ctx_, s.leaves[i].days, 6, 2, kBlank);
    // Five leave types go to a line. With seven, indexes 0 to 4 are written at i = 4 and the other
    // two after the loop; with exactly five the line is already cleared, so no empty one follows.
    if (i % 5 == 4) {
      write_line(line);
      line.clear();
    } else {
      line += u'|';
    }
  }
  if (!line.isEmpty())
    write_line(line);
  add_rule();
}

// Starts at y_ as the earlier output left it. Text placed with write_at is followed by a step
// added to y_ by hand; without it the next output would land on the same height. The signature
// line at the end adds no step.
void SlipPdf::horizontal_block(const SalarySlip& s, const SalaryBlock& b)
{
  font(10);
  write_at(centred(QStringLiteral("Salary Details"), 90), y_);
  y_ += 0.3;
  font(8);
  write_line(QStringLiteral("   Salary    |   Actual   |   Payable  | Allowances  |   Actuals  |   Payable  | "
                            "Deductions  |   Amount   | NET PAYABLE "));
  add_rule();
  // One index reads all three lists, so allowances and deductions need at least as many cells as
  // salary, with unused places filled by cells that are not present.
  for (qsizetype i = 0; i < b.salary.size(); ++i)
    write_line(earning_part(ctx_, b.salary[i], kBlank) + u'|' + earning_part(ctx_, b.allowances[i], kDash) + u'|'
               + deduction_part(ctx_, b.deductions[i]));
  add_rule();
  write_line(text(ctx_, QStringLiteral("Totals"), 13) + u'|' + money(ctx_, b.salary_actual, 12) + u'|'
             + money(ctx_, b.salary_payable, 12) + u'|' + blanks(13) + u'|' + money(ctx_, b.allowance_actual, 12)
             + u'|' + money(ctx_, b.allowance_payable, 12) + u'|' + blanks(13) + u'|'
             + money(ctx_, b.deduction_total, 12) + u'|' + money(ctx_, b.net_payable(), 13));
  // The gross-salary line of this layout stood at the writer's last position, past the right
  // edge of the totals line, so it is left out; the totals and the net payable follow as before.
  add_rule();
  // The spaces are removed from the amount before centring, since padding to 13 would count as
  // text and push the figure off centre.
  font(14);
  write_at(centred(QStringLiteral("Net Payable : ") + money(ctx_, b.net_payable(), 13, kZero).remove(u' '), 60),
           y_ + 0.1);
  y_ += 0.5;
  font(8);
  write_at(b.net_in_words, y_);
  y_ += 0.5;
  // Without contributions y_ stays put, and the payment text and signatures move up by 0.5.
  if (!b.contributions.isEmpty()) {
    QString line;
    for (const SlipCell& c : b.contributions)
      line += text(ctx_, c.name, 13) + u'|' + money(ctx_, c.amount, 12) + u'|';
    write_at(line, y_ + 0.1);
    y_ += 0.5;
  }
  font(9);
  write_at(payment_text(s), y_);
  y_ += 0.5;
  write_at(blanks(50) + QStringLiteral("Employee Signature") + blanks(10) + QStringLiteral("Authorised Signatory"), y_);
}
