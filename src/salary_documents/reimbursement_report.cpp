/*
 * Adds up the chosen heads per employee in one grouped statement and writes a report text file,
 * keeping a running sum per head for the closing row. One lambda supplies the FROM and WHERE text
 * of two statements, one over the rows to print and one over the rows left out, so both look at
 * the same month and classes. Both run before the file is opened, and the left-out employees are
 * told only once the file has closed without error.
 */
#include "salary_documents/reimbursement_report.h"

#include "common/app_context.h"
#include "common/dates.h"
#include "common/settings_files.h"
#include "payroll/documented_salary.h"
#include "reports/report_text_writer.h"
#include "salary_documents/document_text.h"
#include "salary_documents/slip_employees.h"

#include <QLocale>

#include <vector>

bool write_reimbursement_report(AppContext& ctx, const QList<SalaryHead>& heads, const ReimbursementChoice& c,
                                const QString& path)
{
  const QDate month = MONTH_FIRST_DATE(c.month);
  // Company and month must stay the first two values, because from_where names them as $1 and $2.
  QList<Value> params{Value(ctx.mCOMPANY_NUMBER), Value(month)};
  QStringList sums;
  // A head's description, in lower case, is the column name itself, so each head passed in must
  // name a column of the salary rows or the statement fails.
  for (const SalaryHead& h : heads)
    sums << QStringLiteral("sum(s.%1)").arg(h.description.toLower());
  // Each order has the employee code in it, so people with the same name or department still come
  // in a fixed sequence. Whatever is sorted by here must also stand in the GROUP BY below.
  const QString order = c.order == HistoryOrder::Code   ? QStringLiteral("m.ecode")
                        : c.order == HistoryOrder::Name ? QStringLiteral("m.fname, m.lname, m.ecode")
                                                        : QStringLiteral("m.edepartment NULLS FIRST, m.ecode");
  const QString chosen = class_conditions(c.filter, params, QStringLiteral("m."));
  const auto from_where = [&](const QString& rows) {
    return QStringLiteral("FROM employee_master m JOIN %1 ON s.company = m.company AND s.ecode = m.ecode "
                          "WHERE m.company = $1 AND s.mth = $2")
             .arg(rows)
           + chosen;
  };
  const db::Result r = ctx.CS_BRIMVALETTA.exec(
    QStringLiteral("SELECT m.ecode, %1 AS name, m.edepartment%2 ")
        .arg(full_name_sql(QStringLiteral("m.")),
             sums.isEmpty() ? QString() : QStringLiteral(", ") + sums.join(QStringLiteral(", ")))
      + from_where(documented_salary_rows_sql(QStringLiteral("s")))
      + QStringLiteral(" GROUP BY m.ecode, m.fname, m.mname, m.lname, m.edepartment ORDER BY ") + order,
    params);
  const QList<LeftOut> left_out = left_out_of(ctx.CS_BRIMVALETTA, QStringLiteral("s"),
                                              from_where(left_out_salary_rows_sql(QStringLiteral("s"))), params);

  ReportTextWriter w(path);
  if (!w.open())
    return false;
  w.banner(BannerKind::CompanyName, ctx.mCOMPANY_NAME);
  w.banner(BannerKind::ReportInfo, QStringLiteral("Reimbursement Report for the month of ")
                                     + QLocale::c().toString(month, QStringLiteral("MMM-yyyy")));
  QList<ReportCell> headings{ReportCell{QStringLiteral("Employee Code")}, ReportCell{QStringLiteral("Name")},
                             ReportCell{QStringLiteral("Department")}};
  for (const SalaryHead& h : heads)
    headings << ReportCell{h.print_name()};
  w.header(headings << ReportCell{QStringLiteral("Total")});
  // One slot more than there are heads: with two heads, slots 0 and 1 hold their sums and slot 2
  // the Total column.
  std::vector<double> totals(heads.size() + 1, 0);
  // The heads' sums close the select list, in the order of the heads.
  const int first_sum = r.columns() - static_cast<int>(heads.size());
  const QList<SlipEmployee> employees = slip_employee_map().read(r);
  for (int row = 0; row < r.rows(); ++row) {
    const SlipEmployee& e = employees[row];
    QList<ReportCell> cells{ReportCell::text_of(e.ecode), ReportCell::text_of(e.name), ReportCell::text_of(e.edepartment)};
    double total = 0;
    for (qsizetype h = 0; h < heads.size(); ++h) {
      // With three heads the result has six columns, so first_sum is 3 and head 0 is read from
      // column 3, after code, name and department.
      const double v = r.value(row, first_sum + static_cast<int>(h)).toDouble();
      cells << ReportCell::number(v, 2);
      totals[h] += v;
      total += v;
    }
    totals.back() += total;
    w.data(cells << ReportCell::number(total, 2));
  }
  QList<ReportCell> grand{ReportCell::text_of(QStringLiteral("Total")), ReportCell{}, ReportCell{}};
  for (double t : totals)
    grand << ReportCell::number(t, 2);
  w.grand_total(grand);
  if (!w.close())
    return false;
  say_left_out(ctx, left_out, QStringLiteral("reimbursement report"));
  return true;
}

QString reimbursement_report_path() { return install_path(QStringLiteral("REPORTS/REIMBURSEMENT.TXT")); }
