/*
 * Builds the loan status report for one loan field: it picks the employees, gathers their loans
 * into groups, writes these to a text file and passes the file to the Excel export.
 * loan_status_excel runs the whole chain and stops when the file cannot be written. Gathering is
 * not a pure read, because each employee's recovered amounts are refreshed in the database before
 * the loans are read.
 */
#include "loans/loan_status_report.h"

#include "common/app_context.h"
#include "common/settings_files.h"
#include "common/sql_dialect.h"
#include "employees/employee.h"
#include "loans/loan_recovery.h"
#include "payroll/engine_loans.h"
#include "reports/excel_export.h"
#include "reports/report_text_writer.h"

#include <QHash>

namespace {

QString class_condition(LoanStatusClass cls)
{
  // The class other than PendingOnly takes every request with a status, so undecided ones appear
  // in neither. The same condition picks the employees and later their loans, which keeps the two
  // selections in step.
  return cls == LoanStatusClass::PendingOnly ? QStringLiteral("upper(rtrim(status)) = 'APPROVED'")
                                             : QStringLiteral("COALESCE(trim(status), '') <> ''");
}

QString date_cell(AppContext& ctx, const QDate& date)
{
  return date.isValid() ? SQL_DATE(ctx, Value(date), false, false) : QString();
}

// The engine's instalment of each approved loan of the employee and field, by ROWPOS.
QHash<int, double> engine_instalments(AppContext& ctx, const QString& ecode, const QString& field, const QDate& upto)
{
  QHash<int, double> instalments;
  // The empty result is meaningful: a loan looked up in it gets an instalment of 0, and
  // outstanding_instalments then gives 0 too.
  if (!recovered_through_salary(ctx, field))
    return instalments;
  for (const LoanState& s : read_loan_states(ctx.CS_BRIMVALETTA, ctx.mCOMPANY_NUMBER, field, upto, ecode).value(ecode))
    instalments.insert(s.loan.rowpos, s.installment_amt.value_or(0));
  return instalments;
}

} // namespace

QList<LoanEmployee> loan_status_employees(AppContext& ctx, const QString& field, LoanStatusClass cls)
{
  // The loans are tested in a subquery, so an employee with several loans comes out once. A Null
  // middle name is replaced by an empty text because it would make the whole joined name Null.
  const db::Result r = ctx.CS_BRIMVALETTA.exec(
    QStringLiteral("SELECT m.ecode, rtrim(m.fname) || ' ' || rtrim(COALESCE(m.mname, '')) || ' ' || rtrim(m.lname) AS name "
                   "FROM employee_master m WHERE m.company = $1 AND m.ecode IN (SELECT ecode FROM employee_loan "
                   "WHERE company = $1 AND upper(rtrim(loan_field)) = upper(rtrim($2)) AND %1) ORDER BY name, m.ecode")
      .arg(class_condition(cls)),
    {Value(ctx.mCOMPANY_NUMBER), Value(field)});
  QList<LoanEmployee> employees;
  for (const NamedEmployee& n : named_employees_from(r))
    employees << LoanEmployee{n.employee.ecode, n.name, {}, {}, {}, {}, {}};
  return employees;
}

QList<LoanStatusGroup> loan_status_groups(AppContext& ctx, const QString& field, LoanStatusClass cls,
                                          const QString& only_ecode)
{
  // One date serves both the refresh and the instalments, so the recovered amounts and the number
  // of instalments left describe the same month.
  const QDate upto = recovery_date(ctx.clock->today());
  QList<LoanStatusGroup> groups;
  for (const LoanEmployee& e : loan_status_employees(ctx, field, cls)) {
    if (!only_ecode.isEmpty() && e.ecode != only_ecode)
      continue;
    // The recovered amounts as of this month, not as of some loan's application date.
    QString numbers;
    // Has to run before the loans are selected below, since it rewrites the recovered amount that
    // the balance is taken from. The loan numbers it collects are not used here.
    refresh_recovery(ctx, e.ecode, field, upto, numbers);
    const QHash<int, double> instalments = engine_instalments(ctx, e.ecode, field, upto);
    LoanStatusGroup group{e.ecode, e.name, {}};
    for (const EmployeeLoan& loan : employee_loan_map().select(
           ctx.CS_BRIMVALETTA,
           QStringLiteral("company = $1 AND upper(rtrim(loan_field)) = upper(rtrim($2)) AND ecode = $3 AND %1 "
                          "ORDER BY loan_date, rowpos")
             .arg(class_condition(cls)),
           {Value(ctx.mCOMPANY_NUMBER), Value(field), Value(e.ecode)})) {
      const bool has_balance = loan.total_loan_amount && loan.recovered_amount;
      // PendingOnly drops loans that are fully repaid or lack a total or recovered amount. The
      // other class keeps them, and a loan lacking either amount then counts 0 instalments left.
      if (cls == LoanStatusClass::PendingOnly && (!has_balance || loan.outstanding() == 0))
        continue;
      const double balance = has_balance ? loan.outstanding() : 0;
      // A loan the engine returned no instalment for is looked up as 0. With a balance of 900 and
      // an instalment of 400 the line shows 3.
      group.lines << LoanStatusLine{loan, outstanding_instalments(balance, instalments.value(loan.rowpos))};
    }
    // An employee can be in the list and still have no line, for instance when each approved loan
    // is repaid; no heading is then written for them.
    if (!group.lines.isEmpty())
      groups << group;
  }
  return groups;
}

QStringList loan_status_cells(AppContext& ctx, const LoanStatusLine& line)
{
  const EmployeeLoan& l = line.loan;
  const bool has_balance = l.total_loan_amount && l.recovered_amount;
  // The order is fixed by the headings and by the text positions in write_loan_status_report, so a
  // cell added or moved here must be matched there. The first two stay empty because the group
  // heading carries the employee's code and name.
  return {QString(),
          QString(),
          l.loan_type,
          l.loan_number,
          l.reason,
          date_cell(ctx, l.loan_date),
          amount_text(l.loan_required),
          l.status,
          date_cell(ctx, l.approval_date),
          amount_text(l.loan_sanctioned),
          amount_text(l.interest_pcnt),
          amount_text(l.recovery_months),
          date_cell(ctx, l.start_date),
          amount_text(l.previous_loan_amount),
          amount_text(l.total_loan_amount),
          amount_text(l.recovered_amount),
          has_balance ? amount_text(l.outstanding()) : QString(),
          amount_text(line.outstanding_instalments)};
}

QString loan_status_report_path() { return install_path(QStringLiteral("REPORTS/LOAN_STATUS.TXT")); }

bool write_loan_status_report(AppContext& ctx, const QList<LoanStatusGroup>& groups, const QString& path)
{
  ReportTextWriter w(path);
  if (!w.open())
    return false;
  w.banner(BannerKind::CompanyName, ctx.mCOMPANY_NAME);
  w.banner(BannerKind::ReportInfo, QStringLiteral("Employee Loan Status"));
  w.header({{}, {}, ReportCell{QStringLiteral("Requested")}.spanning(5), ReportCell{QStringLiteral("Approval")}.spanning(6),
            ReportCell{QStringLiteral("Loan Status")}.spanning(5), {}});
  QList<ReportCell> headings;
  // Eighteen headings for the eighteen cells of loan_status_cells, in the same order.
  for (const char* heading : {"Employee Code", "Employee Name", "Loan Type", "Loan Number", "Purpose", "Date", "Amount",
                              "Status", "Date", "Amount", "Interest %", "Installments", "Start Date",
                              "Previous Transfered", "Total Loan", "Recovered", "Balance Loan", "Outstanding Instalments"})
    headings << ReportCell{QString::fromLatin1(heading)};
  // The first two stand under the row above. The balance does not: its cell above lies inside
  // "Loan Status", and merging into that area would take the headings beside it away.
  for (int merged : {0, 1})
    headings[merged] = headings[merged].merged_up();
  w.header(headings);
  // Codes, numbers of loans and typed texts stay text; amounts and dates are read by the sheet.
  static const QList<int> kTextCells{2, 3, 4, 7};
  for (const LoanStatusGroup& g : groups) {
    w.heading(1, {ReportCell::text_of(g.ecode), ReportCell::text_of(g.name)});
    for (const LoanStatusLine& line : g.lines) {
      const QStringList texts = loan_status_cells(ctx, line);
      QList<ReportCell> cells;
      // Positions 2, 3, 4 and 7 are the loan type, number, reason and status; written as text, a
      // loan number such as "0" is not turned into an amount.
      for (qsizetype i = 0; i < texts.size(); ++i)
        cells << (kTextCells.contains(i) ? ReportCell::text_of(texts[i]) : ReportCell::value(texts[i]));
      w.data(cells);
    }
  }
  // The result comes from closing the file, so the caller must not export before this returns
  // true.
  return w.close();
}

bool loan_status_excel(AppContext& ctx, const QString& field, LoanStatusClass cls, const QString& only_ecode)
{
  const QString path = loan_status_report_path();
  // An empty list of groups is no failure: the file then holds just the banners and headings and
  // is exported all the same.
  if (!write_loan_status_report(ctx, loan_status_groups(ctx, field, cls, only_ecode), path))
    return false;
  return EXPORT_TO_EXCEL(ctx, path, QStringLiteral("|"), QStringLiteral("Employee Loan Status"));
}
