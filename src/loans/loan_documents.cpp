/*
 * Lays out the loan slip and the cash receipt as lists of positioned texts and ruled lines, and
 * names the files they go to. Each page function fills a page through a small lambda that appends
 * texts at fixed heights, then adds the rules that frame them, so a text moved down the page needs
 * its rule moved with it. The slip prints values handed to it mostly as ready text and computes no
 * loan figures, while the receipt reads the company's currency and derives the remaining balance
 * itself. Earlier loans are read separately and passed to the slip.
 */
#include "loans/loan_documents.h"

#include "common/amount_words.h"
#include "common/app_context.h"
#include "common/company_row.h"
#include "common/dates.h"
#include "common/settings_files.h"
#include "common/sql_dialect.h"
#include "common/value_format.h"
#include "loans/loan_employees.h"
#include "payroll/loan_records.h"

#include <QFile>

namespace {

// The page frame and full-width rules are the same on both documents.
constexpr double kLeft = 0.3;
constexpr double kRight = 20.7;

QString display_date(AppContext& ctx, const QDate& date) { return SQL_DATE(ctx, Value(date), false, false); }

QString cell(AppContext& ctx, const Value& value, int width, int decimals = 0)
{
  return FORMAT_COLUMN(ctx, value, width, decimals);
}

// Widths count characters, so each caller picks one to suit its type size. A Courier character is
// 0.6 of the size wide: 54 characters at 18 points take about 20.6 cm, and 68 at 14 points about
// 20.2 cm, both close to the full page width.
QString centred(const QString& text, int width) { return ALIGN_TEXT(QString(text), width, QStringLiteral("C")); }

QString left(const QString& text, int width) { return ALIGN_TEXT(QString(text), width, QStringLiteral("L")); }

// All four values go into one arg call, which fills the places in a single pass, so a percent sign
// and digit inside a name are not taken for another place.
QString designation_line(const DocumentEmployee& e)
{
  return centred(QStringLiteral("Designation : %1   Category : %2   Department : %3   Location : %4")
                   .arg(e.designation, e.category, e.department, e.location),
                 100);
}

void full_width(LoanPage& page, std::initializer_list<double> ys)
{
  for (double y : ys)
    page.rules << PageRule{kLeft, y, kRight, y};
}

// A table of the slip: its top rule, four verticals and the rules between its rows.
void table(LoanPage& page, double top, double bottom, std::initializer_list<double> rows)
{
  // The bottom edge gets no rule here; the slip draws a full-width rule at that height, which
  // closes the table.
  page.rules << PageRule{1, top, 19, top};
  // The inner verticals at 3.9 and 16 part the employee code or date, the name or reason, and the
  // signature or amount.
  for (double x : {1.0, 3.9, 16.0, 19.0})
    page.rules << PageRule{x, top, x, bottom};
  for (double y : rows)
    page.rules << PageRule{1, y, 19, y};
}

QString month_year(const QDate& date)
{
  return MONTH_NAME(Value(date.month())).toString() + u'/' + QString::number(date.year());
}

} // namespace

QList<EarlierLoan> earlier_loans(AppContext& ctx, const QString& ecode, const QDate& loan_date)
{
  // The range includes its start and excludes its end: for a loan of 15 March 2024 it runs from 1
  // March 2023 through 14 March 2024. Loans of one day are ordered by row position, latest first,
  // and the limit of four matches the rows of the slip's table. Status is not tested, so requests
  // still pending are found too.
  const QList<EmployeeLoan> found = employee_loan_map().select(
    ctx.CS_BRIMVALETTA,
    QStringLiteral("company = $1 AND ecode = $2 AND loan_date >= $3 AND loan_date < $4 "
                   "ORDER BY loan_date DESC, rowpos DESC LIMIT 4"),
    {Value(ctx.mCOMPANY_NUMBER), Value(ecode), Value(MONTH_FIRST_DATE(loan_date.addMonths(-12))), Value(loan_date)});
  QList<EarlierLoan> loans;
  // A loan without a sanctioned amount is passed on as a null value, which keeps it distinct from
  // a sanctioned zero.
  for (const EmployeeLoan& l : found)
    loans << EarlierLoan{l.loan_date, l.reason, l.loan_sanctioned ? Value(*l.loan_sanctioned) : Value()};
  return loans;
}

LoanPage loan_slip_page(AppContext& ctx, const QString& caption, const SlipValues& v, const QList<EarlierLoan>& earlier)
{
  LoanPage p{caption, {}, {}};
  auto text = [&p](double x, double y, int size, const QString& t) { p.texts << PageText{x, y, size, t}; };
  text(0.01, 2.5, 18, centred(QStringLiteral("LOAN REQUISITION FORM"), 54));
  text(0.01, 3.1, 16, QStringLiteral("  Loan Type :") + cell(ctx, Value(v.loan_type), 20) + QString(10, u' ')
                        + QStringLiteral("Date :") + display_date(ctx, v.loan_date));
  text(16, 2.5, 16, QStringLiteral("Number : %1").arg(v.form_number));
  text(0.4, 3.8, 14,
       QStringLiteral("Employee Code :") + left(v.employee.ecode, 10) + QStringLiteral("Employee Name : ") + v.employee.name);
  text(0.4, 4.2, 10, designation_line(v.employee));
  text(0.4, 4.9, 12, left(v.basic_label, 50) + v.outstanding_label);
  // The label is part of the 51-character cell and uses 9 of it, which leaves 42 for the reason
  // itself.
  text(0.4, 5.3, 12, cell(ctx, Value(QStringLiteral("Reason : ") + v.reason), 51) + QStringLiteral(" Required Amount : ")
                       + left(v.loan_required.toString(), 7));
  text(0.4, 5.95, 14, QStringLiteral("NOTE : SURETIES TO PAY BACK LOAN IN CASE OF DISMISSAL / RESIGNATION"));
  text(1, 6.5, 12, QStringLiteral(" Emp.Code               Sureties Full Name                  Signature"));
  for (int i = 0; i < 6; ++i) {
    // A list shorter than six gives empty texts here. An empty entry leaves its own row blank and
    // does not move the later ones up.
    const QString surety = v.sureties.value(i);
    if (!surety.isEmpty()) {
      // Rows are 0.8 apart, as are the table's rules: the first text at 7.2 lies between the rules
      // at 6.7 and 7.5, and the sixth at 11.2 between 10.7 and 11.5. The "name {code}" text is
      // split so that the code comes first.
      text(1, 7.2 + 0.8 * i, 12, ALIGN_TEXT(braced_code(surety), 13, QStringLiteral("CR")) + braced_name(surety));
    }
  }
  text(0.4, 12, 14, centred(QStringLiteral("LOANS ACQUIRED IN LAST ONE YEAR"), 68));
  text(1, 12.6, 12, QStringLiteral(" Emp.Code                    Reason                           Amount "));
  // The bound of four holds even if the caller passes more, since the table has only four rows
  // below its heading. The fourth text falls at 15.0, just above the closing rule at 15.2.
  for (int k = 0; k < earlier.size() && k < 4; ++k)
    text(1, 13.2 + 0.6 * k, 12, display_date(ctx, earlier[k].loan_date) + QStringLiteral("   ")
                                  + cell(ctx, Value(earlier[k].reason), 45) + QStringLiteral("   ")
                                  + cell(ctx, earlier[k].sanctioned, 7));
  text(0.4, 15.8, 14, centred(QStringLiteral("PERFORMANCE REPORT"), 68));
  // Each recommender takes a block of three lines, 0.5 apart. The second block starts at 18 and
  // ends at 19, just above the full-width rule at 19.2.
  for (int i = 0; i < 2; ++i) {
    const double y = i == 0 ? 16.4 : 18;
    text(0.4, y, 12, QStringLiteral("Recomended By : ") + cell(ctx, Value(v.recommenders.value(i)), 50)
                       + QStringLiteral("Signature"));
    // A remark gets two lines of 55 characters, and whatever would wrap to a third is not printed.
    // The second line starts with 11 blanks, the length of the "Comments : " label, so both lines
    // of the remark begin at the same column.
    text(0.4, y + 0.5, 12, QStringLiteral("Comments : ") + WRAP_LINE(Value(v.remarks.value(i)), 1, 55));
    text(0.4, y + 1, 12, QString(11, u' ') + WRAP_LINE(Value(v.remarks.value(i)), 2, 55));
  }
  text(0.4, 19.8, 18, centred(QStringLiteral("FOR OFFICIAL USE ONLY"), 54));
  text(0.4, 20.3, 12, QStringLiteral("H.R Remark By : ") + cell(ctx, Value(v.hr_remark_by), 50) + QStringLiteral("Signature"));
  text(0.4, 20.8, 12, QStringLiteral("Comments : ") + WRAP_LINE(Value(v.hr_remark), 1, 55));
  text(0.4, 21.3, 12, QString(11, u' ') + WRAP_LINE(Value(v.hr_remark), 2, 55));
  text(0.4, 21.9, 12, QStringLiteral("Approval Number : ") + left(v.loan_number, 30) + QStringLiteral("Dated    ")
                        + display_date(ctx, v.approval_date));
  text(0.4, 22.5, 12, QStringLiteral("Approved By : ") + cell(ctx, Value(v.approvers.value(0)), 30));
  text(0.4, 23.1, 12, QStringLiteral("Approved By : ") + cell(ctx, Value(v.approvers.value(1)), 30));
  // For the grant type the interest, instalment and starting month lines are left out and the
  // sanctioned amount stands alone in larger type. Both forms fit between the approvers at 23.1
  // and the heading at 26.
  if (v.loan_type != kGrantField) {
    text(0.4, 24.1, 12, QStringLiteral("Sanctioned Amount : ") + cell(ctx, Value(v.sanctioned), 10)
                          + QStringLiteral("  Interest Charged @ : ") + cell(ctx, Value(v.interest), 7, 2));
    text(0.4, 24.7, 12, QStringLiteral("   Recoverable In : ") + cell(ctx, Value(v.instalments), 3)
                          + QStringLiteral(" Installments Starting From : ") + month_year(v.deduct_from));
  } else {
    text(0.4, 24.3, 14, QStringLiteral("Sanctioned Amount : ") + cell(ctx, Value(v.sanctioned), 10));
  }
  text(0.4, 26, 18, centred(QStringLiteral("CURRENT OUTSTANDING STATUS"), 54));
  // The three labels are padded to the same 38 characters so that their colons and amounts line
  // up. The total is printed as given and not added up from the two lines above it.
  text(4, 26.6, 12, QStringLiteral("Current Loan Amount (With Interest) : ") + cell(ctx, Value(v.current_loan), 15, 2));
  text(4, 27.2, 12, QStringLiteral("               Previous Outstanding : ") + cell(ctx, Value(v.previous_outstanding), 15, 2));
  text(4, 27.8, 12, QStringLiteral("                  Total Loan Amount : ") + cell(ctx, Value(v.total), 15, 2));
  // The date is the day the page is made, not the loan's date, so a later reprint shows a later
  // day. An empty status reads as pending.
  text(0.4, 28.6, 16, centred(QStringLiteral("Loan Status as on %1 : %2")
                                .arg(display_date(ctx, ctx.clock->today()),
                                     v.status.isEmpty() ? QStringLiteral("Pending Approval") : v.status),
                              60));
  full_width(p, {3.3, 4.4, 5.5});
  // The first table has a heading row and six surety rows; the second, further down, has a heading
  // and four loan rows. The full-width rules at 11.5 and 15.2 repeat the tables' bottom heights
  // and must change with them.
  table(p, 6.1, 11.5, {6.7, 7.5, 8.3, 9.1, 9.9, 10.7});
  full_width(p, {11.5});
  table(p, 12.2, 15.2, {12.8, 13.4, 14, 14.6});
  full_width(p, {15.2, 19.2});
  return p;
}

LoanPage loan_receipt_page(AppContext& ctx, const QString& caption, const ReceiptValues& v)
{
  LoanPage p{caption, {}, {}};
  auto text = [&p](double x, double y, int size, const QString& t) { p.texts << PageText{x, y, size, t}; };
  // This one test picks the heading, the wording and the lower half of the page; a type other than
  // this exact text gets the payment layout.
  const bool receipt = v.cash.type == loan_cash_type::Receipt;
  const Value amount(v.cash.rec_amount);
  const QString words = AMOUNT_IN_WORDS(ctx, v.cash.rec_amount, true);
  const std::optional<CompanyRow> company = read_company_row(ctx.CS_BRIMVALETTA, ctx.mCOMPANY_NUMBER);
  // Without a company row the currency is left empty and the amount is still printed.
  const QString currency = company ? company->currency.trimmed() : QString();
  text(0.01, 2.5, 18,
       centred(receipt ? QStringLiteral("RECEIPT (LOAN SETTLEMENT)") : v.loan_field + QStringLiteral(" PAYMENT ACKNOWLEDGEMENT"),
               54));
  text(0.01, 3.1, 16, QStringLiteral("  Receipt Number ") + left(QString::number(v.cash.rec_no), 10) + QString(15, u' ')
                        + QStringLiteral("Dated :") + display_date(ctx, v.cash.rec_date));
  text(0.4, 3.8, 14,
       QStringLiteral("Employee Code : ") + left(v.employee.ecode, 10) + QStringLiteral("Employee Name : ") + v.employee.name);
  text(0.4, 4.2, 10, designation_line(v.employee));
  text(0.4, 5, 14, QStringLiteral("Received an Amount of ") + currency + cell(ctx, amount, 15, 2));
  // The amount in words gets two lines of 80 characters, the second indented by 11 blanks to match
  // the length of the "(in words) " label.
  text(0.4, 5.5, 10, QStringLiteral("(in words) ") + WRAP_LINE(Value(words), 1, 80));
  text(0.4, 6, 10, QString(11, u' ') + WRAP_LINE(Value(words), 2, 80));
  text(0.4, 6.5, 14, (receipt ? QStringLiteral("towards Partial/Full settlment of ") : QStringLiteral("Against Sanctioned "))
                       + v.loan_type + QStringLiteral("/Loan Number ") + cell(ctx, Value(v.loan_number), 7));
  text(0.4, 7, 14, QStringLiteral("Remarks : ") + v.cash.remarks);
  if (receipt) {
    text(0.4, 7.5, 14, centred(QStringLiteral("CURRENT OUTSTANDING STATUS"), 54));
    text(4, 8, 12, QStringLiteral("Current Loan Outstanding : ") + cell(ctx, Value(v.outstanding_before), 15, 2));
    text(4, 8.5, 12, QStringLiteral("         This Settlement : ") + cell(ctx, amount, 15, 2));
    // The balance is worked out here, so the caller must have filled in what was owed before this
    // receipt: 5000 owed and 1500 received leave 3500. Left at its default of 0, the line would
    // show the receipt as a negative balance.
    text(4, 9, 12, QStringLiteral("     Balance Loan Amount : ")
                     + cell(ctx, Value(v.outstanding_before - v.cash.rec_amount), 15, 2));
    text(0.4, 11, 12, QString(10, u' ') + QStringLiteral("Amount Received By : ") + ctx.DCMB_USERNAME + QString(10, u' ')
                        + QStringLiteral("Accounts Department"));
  } else {
    // A payment shows the sanctioned amount in place of the balance lines and does not use the
    // outstanding figure.
    text(4, 8, 14, QStringLiteral(" Total Amount Sanctioned : ") + cell(ctx, v.loan_sanctioned, 15, 2));
    text(0.4, 11, 12, QStringLiteral("  Amount Received By") + QString(6, u' ') + QStringLiteral("Payment By : ")
                        + ctx.DCMB_USERNAME + QString(6, u' ') + QStringLiteral("Accounts Department"));
  }
  full_width(p, {3.3, 4.4, 7.1, 9.2, 11.2});
  return p;
}

QString loan_slip_path(const QString& caption)
{
  // The caption is copied first because replace changes the string it is called on. "Loan Request"
  // gives REPORTS/Loan_Request.PDF, and the same caption gives the same path each time.
  return install_path(QStringLiteral("REPORTS/") + QString(caption).replace(u' ', u'_') + QStringLiteral(".PDF"));
}

QString loan_receipt_path(const QString& caption, const QString& cash_type)
{
  // Blanks are replaced in the caption alone, and the type is added as it stands: "Loan Request"
  // with "Receipt" gives REPORTS/Loan_Request_Receipt.PDF.
  return install_path(QStringLiteral("REPORTS/") + QString(caption).replace(u' ', u'_') + u'_' + cash_type
                      + QStringLiteral(".PDF"));
}
