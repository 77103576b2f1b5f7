// "Vertical x 2": a slip in half the page width, one head a line, the net payable in large type and
// the payment block and signatures at fixed heights at the foot of the column.
#include "salary_documents/slip_pdf.h"

#include "common/app_context.h"
#include "salary_documents/slip_cells.h"

using namespace slip_cells;

namespace {

// Headings use 40 characters at size 12 and 16 at size 32, because larger type fits fewer across
// the half page.
QString centred_in(const QString& text, int width)
{
  return ALIGN_TEXT(QString(text), width, QStringLiteral("C"));
}

// Builds a line of 20 + 1 + 13 + 1 + 13 = 48 characters. An empty `actual` means the line has no
// such figure and leaves the cell blank, which keeps the payable in its column.
QString amount_line(const AppContext& ctx, const QString& label, std::optional<double> actual, double payable)
{
  return text(ctx, label, 20) + u'|' + (actual ? money(ctx, *actual, 13, kBlank) : blanks(13)) + u'|'
         + money(ctx, payable, 13, kBlank);
}

} // namespace

void SlipPdf::vertical_employee(const SalarySlip& s)
{
  font(12);
  write_at(centred_in(QStringLiteral("Employee Details"), 40), 2.7);
  font(9);
  write_at(QStringLiteral("       Code: ") + s.code, 3.1);
  write_at(QStringLiteral("       Name: ") + s.name, 3.4);
  write_at(QStringLiteral("Next of Kin: ") + s.next_of_kin, 3.7);
  write_at(QStringLiteral("Designation: ") + s.designation, 4.0);
  write_at(s.identity_label + u':' + text(ctx_, s.identity_number, 16), 4.3);
  write_at(QStringLiteral(" Department: ") + s.department, 4.6);
  write_at(QStringLiteral("   Currency: ") + s.currency, 4.9);
  y_ = 5.2;
  add_rule();
  font(12);
  write_line(centred_in(QStringLiteral("Leave Details"), 40));
  font(9);
  write_line(QStringLiteral("        Leave Type              Availed Month"));
  add_rule();
  // 34 + 1 + 13 gives the same 48 characters as an amount line, so the last column lines up down
  // the slip.
  for (const LeaveDays& l : s.leaves)
    write_line(text(ctx_, l.description, 34) + u'|' + days(ctx_, l.days, 13, 2, kBlank));
  add_rule();
}

void SlipPdf::vertical_block(const SalarySlip& s, const SalaryBlock& b)
{
  font(12);
  write_at(centred_in(QStringLiteral("Salary Details"), 40), y_);
  y_ += 0.3;
  font(9);
  write_line(QStringLiteral("     Salary Head         Actual       Payable"));
  add_rule();
  // Salary heads come first, then allowances, in one list. Absent heads are skipped here instead
  // of printed as blanks, since no neighbouring group shares the line.
  for (const QList<SlipCell>* list : {&b.salary, &b.allowances})
    for (const SlipCell& c : *list)
      if (c.present)
        write_line(amount_line(ctx_, c.name, c.fixed ? std::optional<double>(c.actual) : std::nullopt, c.amount));
  // Deductions share the payable column with earnings and are told apart by sign: an amount of 150
  // is passed on as -150.
  for (const SlipCell& c : b.deductions)
    if (c.present)
      write_line(amount_line(ctx_, c.name, std::nullopt, -c.amount));
  add_rule();
  y_ += 0.05;

  font(12);
  write_at(centred_in(QStringLiteral("Salary Summary"), 40), y_);
  y_ += 0.3;
  font(9);
  write_line(QStringLiteral("   Salary Categoty       Actual       Payable"));
  add_rule();
  y_ += 0.05;
  write_line(amount_line(ctx_, QStringLiteral("Basic Salary"), b.salary_actual, b.salary_payable));
  write_line(amount_line(ctx_, QStringLiteral("Allowances"), b.allowance_actual, b.allowance_payable));
  add_short_rule();
  // The payable gross is added up here: a salary of 1000 and allowances of 200 give 1200.
  write_line(amount_line(ctx_, QStringLiteral("Gross Salary"), b.gross_salary(), b.salary_payable + b.allowance_payable));
  write_line(amount_line(ctx_, QStringLiteral("Deductions"), std::nullopt, -b.deduction_total));
  add_short_rule();
  write_line(amount_line(ctx_, QStringLiteral("Net Payable"), std::nullopt, b.net_payable()));
  add_rule();
  for (const SlipCell& c : b.contributions)
    write_line(text(ctx_, c.name, 20) + u'|' + money(ctx_, c.amount, 13, kBlank));
  add_rule();
  y_ += 0.5;

  font(32);
  write_at(centred_in(QStringLiteral("Net Payable"), 16), y_);
  y_ += 1;
  write_at(centred_in(money(ctx_, b.net_payable(), 13, kZero).remove(u' '), 16), y_);
  y_ += 1;
  font(16);
  // WRAP_LINE is asked for one line at a time, counted from 1. y_ moves by 4 x 0.5 = 2 however
  // short the words are.
  for (int line = 1; line <= 4; ++line) {
    write_at(WRAP_LINE(Value(b.net_in_words), line, 29), y_);
    y_ += 0.5;
  }

  font(9);
  // These heights are fixed and ignore y_, so the flowing part has to end above 25.7, the highest
  // of them. A payment matching none of the cases prints no lines here.
  switch (s.payment) {
  case SalarySlip::Payment::Cash:
    write_at(QStringLiteral("Cash Received ______________________"), 27);
    break;
  case SalarySlip::Payment::Cheque:
    write_at(QStringLiteral("Cheque Number ______________________"), 26);
    write_at(QStringLiteral("Cheque Amount ______________________"), 27);
    break;
  case SalarySlip::Payment::Bank:
    write_at(QStringLiteral("A/c  Name: ") + s.bank_account_name, 25.7);
    write_at(QStringLiteral("Bank A/c : ") + s.bank_account, 26.3);
    write_at(QStringLiteral("Bank Name: ") + s.bank_name, 26.9);
    break;
  }
  write_at(QStringLiteral("  Employee Signature") + blanks(10) + QStringLiteral("Authorised Signatory"), 29);
}
