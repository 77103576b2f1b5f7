/*
 * Turns a choice of employees and months into a report text of their salary rows, and supplies the
 * names and the path that go with it. The writer first reads the employees to print and, under the
 * same conditions, those whose rows are withheld; both statements share one parameter list. Only
 * then does it open the file, print the headings once and read each employee's rows as it reaches
 * them. Who was left out is told last, after the file has closed without error.
 */
#include "salary_documents/employee_history.h"

#include "db/column_of.h"
#include "common/app_context.h"
#include "common/dates.h"
#include "reports/report_text_writer.h"
#include "common/settings_files.h"
#include "common/sql_dialect.h"
#include "common/value_format.h"
#include "payroll/documented_salary.h"
#include "payroll/engine_month.h"

namespace {

// The list of names and the range condition both use this expression, so a name picked from the
// list compares equal to its own employee. The middle name takes no part in it.
const QString kListName = QStringLiteral("rtrim(ltrim(fname)) || ' ' || rtrim(ltrim(lname))");

QString order_by(HistoryOrder order)
{
  switch (order) {
  case HistoryOrder::Code: return QStringLiteral(" ORDER BY ecode");
  case HistoryOrder::Name: return QStringLiteral(" ORDER BY fname, lname, ecode");
  // Employees without a department come first; the code settles the order within one department.
  case HistoryOrder::Department: return QStringLiteral(" ORDER BY edepartment NULLS FIRST, ecode");
  }
  return {};
}

QString text(const RowValues& row, const char* column) { return row.value(QString::fromLatin1(column)).toString(); }

} // namespace

QStringList history_names(db::Connection& conn, int company)
{
  const db::Result r = conn.exec(
    QStringLiteral("SELECT %1 FROM employee_master WHERE company = $1 ORDER BY fname, lname, ecode").arg(kListName),
    {Value(company)});
  return db::column_of(r);
}

bool write_employee_history(AppContext& ctx, const QList<SalaryHead>& heads, const HistoryChoice& c, const QString& path)
{
  db::Connection& conn = ctx.CS_BRIMVALETTA;
  const QDate from = MONTH_FIRST_DATE(c.from);
  const QDate to = MONTH_FIRST_DATE(c.to);
  // The statements below write $1 to $3 by hand, so these three must stay first and in this order;
  // the values of the further conditions go behind them.
  QList<Value> params{Value(ctx.mCOMPANY_NUMBER), Value(from), Value(to)};
  QString chosen = class_conditions(c.filter, params);
  // A range with only one end given is ignored. BETWEEN includes both ends, so the same name twice
  // selects just that name.
  if (!c.name_from.isEmpty() && !c.name_to.isEmpty())
    chosen += QStringLiteral(" AND %1 BETWEEN %2 AND %3")
                .arg(kListName, bound(Value(c.name_from), params), bound(Value(c.name_to), params));
  // Both the employees and their salary rows are the company's.
  const QString months = QStringLiteral("s.company = $1 AND s.mth >= $2 AND s.mth <= $3");
  const QList<RowValues> employees = row_values_of(
    conn.exec(QStringLiteral("SELECT * FROM employee_master WHERE company = $1 AND ecode IN (SELECT s.ecode FROM %1 "
                             "WHERE %2)")
                  .arg(documented_salary_rows_sql(QStringLiteral("s")), months)
                + chosen + order_by(c.order),
              params));
  const QList<LeftOut> left_out = left_out_of(
    conn, QStringLiteral("s"),
    QStringLiteral("FROM %1 WHERE %2 AND s.ecode IN (SELECT ecode FROM employee_master WHERE company = $1%3)")
      .arg(left_out_salary_rows_sql(QStringLiteral("s")), months, chosen),
    params);

  ReportTextWriter w(path);
  if (!w.open())
    return false;
  if (!employees.isEmpty()) {
    w.banner(BannerKind::CompanyName, ctx.mCOMPANY_NAME);
    w.banner(BannerKind::ReportInfo, QStringLiteral("Employee History Sheet for the period ")
                                       + SQL_DATE(ctx, Value(c.from), false, false) + QStringLiteral(" to ")
                                       + SQL_DATE(ctx, Value(c.to), false, false));
    QList<ReportCell> headings;
    for (const char* h : {"Employee Code", "Name", "Designation", "WEF", "DEPARTMENT", "GRADE", "LEVEL"})
      headings << ReportCell{QString::fromLatin1(h)};
    for (const SalaryHead& h : heads)
      headings << ReportCell{h.print_name()};
    // Seven fixed cells, one per head and a closing blank: 3 heads make 11 cells. The salary lines
    // below must keep the same count and order.
    w.header(headings << ReportCell{});
  }
  for (const RowValues& e : employees) {
    const QString ecode = text(e, "ecode");
    const QString name = text(e, "fname") + u' ' + text(e, "mname") + u' ' + text(e, "lname");
    w.data({});
    w.heading(1, {ReportCell::text_of(ecode), ReportCell::text_of(name)});
    const QList<RowValues> rows = row_values_of(
      conn.exec(QStringLiteral("SELECT s.* FROM %1 WHERE s.company = $1 AND s.ecode = $2 AND s.mth >= $3 "
                               "AND s.mth <= $4 ORDER BY s.mth, s.salarytype, s.rowpos")
                  .arg(documented_salary_rows_sql(QStringLiteral("s"))),
                {Value(ctx.mCOMPANY_NUMBER), Value(ecode), Value(from), Value(to)}));
    // Designation, department, grade and level come from the employee record, not from the salary
    // row, so every month's line shows them as they stand now.
    for (const RowValues& row : rows) {
      QList<ReportCell> cells{ReportCell::text_of(ecode),
                              ReportCell::text_of(name),
                              ReportCell::text_of(text(e, "edesignation")),
                              ReportCell::value(text(row, "mth")),
                              ReportCell::text_of(FORMAT_COLUMN(ctx, Value(text(e, "edepartment")), 25)),
                              ReportCell::text_of(FORMAT_COLUMN(ctx, Value(text(e, "egrade")), 10)),
                              ReportCell::text_of(FORMAT_COLUMN(ctx, Value(text(e, "elevel")), 6))};
      // A head's description in lower case is the name of its salary column, which is how the row
      // is keyed.
      for (const SalaryHead& h : heads)
        cells << ReportCell::value(FORMAT_COLUMN(ctx, row.value(h.description.toLower()), 12, 2));
      w.data(cells << ReportCell{});
    }
  }
  if (!w.close())
    return false;
  say_left_out(ctx, left_out, QStringLiteral("history sheet"));
  return true;
}

QString employee_history_path() { return install_path(QStringLiteral("REPORTS/EMP_PAYMENT.TXT")); }
