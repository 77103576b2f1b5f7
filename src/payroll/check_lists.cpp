/*
 * Writes two report text files for a month from the database: the keyed salary figures of the
 * employees in service, and the overtime hours and amounts with a blank signature column. Both
 * writers reduce the given date to the first of its month, run their main query before opening the
 * file, then send banners, headers and rows through a ReportTextWriter whose close() result they
 * return. Cells are matched to headings by position alone, so a column added to a header has to be
 * added to the rows as well. The lookup function supplies description texts from the parameter
 * table.
 */
#include "payroll/check_lists.h"

#include "db/column_of.h"
#include "employees/employee.h"
#include "common/app_context.h"
#include "common/dates.h"
#include "reports/report_text_writer.h"
#include "common/settings_files.h"
#include "common/sql_dialect.h"
#include "common/texts.h"
#include "common/value_format.h"
#include "db/value.h"
#include "payroll/engine_overtime.h"
#include "payroll/salary_lists.h"
#include "payroll/salary_row.h"

namespace {

// Amounts of both lists pass through here, so changing the 10 or the 2 alters them alike. Overtime
// hours do not: they go through FORMAT_COLUMN.
ReportCell amount_cell(const AppContext& ctx, const Value& value)
{
  return ReportCell::value(NUMBER_COLUMN(ctx, value, 10, 2));
}

const ReportCell kBlank{};

} // namespace

QStringList lookup_descriptions(AppContext& ctx, const QString& type)
{
  // Rows are picked by type alone, with no company condition, and sorted by code although the code
  // is not selected.
  const db::Result r = ctx.CS_BRIMVALETTA.exec(
    QStringLiteral("SELECT description FROM parameter WHERE type = $1 ORDER BY code"), {Value(type)});
  return db::column_of(r);
}

QString monthly_entry_check_list_path() { return install_path(QStringLiteral("REPORTS/MONTHLY_CHECK_LIST_ENTRY.TXT")); }

QString overtime_check_list_path() { return install_path(QStringLiteral("REPORTS/OverTimeCheckList.TXT")); }

bool write_monthly_entry_check_list(AppContext& ctx, const QDate& month, const CheckListSelection& selection,
                                    const QString& path)
{
  db::Connection& conn = ctx.CS_BRIMVALETTA;
  const QDate first = MONTH_FIRST_DATE(month);
  HeadFilter keyed;
  keyed.variable = false;
  keyed.fix = false;
  const QList<SalaryHead> heads =
    LOAD_SALARY_STRUCTURE(conn, ctx.mCOMPANY_NUMBER, ctx.DTP_WRKDT, {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("D")}, keyed);
  // The heads as they were keyed, though the computation prorated them.
  QString values;
  // Each head adds a comma and one expression, so with no heads the text stays empty and the
  // SELECT is still valid. The columns follow the order of `heads`, which the header loop relies
  // on.
  for (const SalaryHead& h : heads)
    values += QStringLiteral(", ") + keyed_figure_sql(QStringLiteral("s"), h.description);
  // These two values are $1 and $2 of the query below, so the selections start at $3.
  QList<Value> params{Value(ctx.mCOMPANY_NUMBER), Value(first)};
  QString narrowed;
  const QList<QPair<QString, QString>> selections{{QStringLiteral("edepartment"), selection.department},
                                                  {QStringLiteral("ecategory"), selection.category},
                                                  {QStringLiteral("egrade"), selection.grade},
                                                  {QStringLiteral("elevel"), selection.level}};
  for (const auto& [column, text] : selections)
    if (!text.trimmed().isEmpty()) {
      // The value has to be appended before params.size() is read, since the new size is its
      // placeholder number. With only a category chosen, the list grows from two to three and the
      // text becomes " AND m.ecategory = $3". Column names come from the fixed list above; what
      // the user chose is passed as a bound value.
      params << Value(text.trimmed());
      narrowed += QStringLiteral(" AND m.%1 = $%2").arg(column).arg(params.size());
    }
  // The keyed values are those of the month's regular row.
  const db::Result r = conn.exec(
    QStringLiteral("SELECT m.ecode, trim(concat_ws(' ', rtrim(m.fname), rtrim(COALESCE(m.mname, '')), rtrim(m.lname))), "
                   "m.edepartment, m.edesignation, s.rowpos%1 FROM employee_master m LEFT JOIN employee_salary s ON "
                   "s.company = m.company AND s.ecode = m.ecode AND s.mth = $2 AND COALESCE(s.salarytype, 'A') = 'A' "
                   "WHERE m.company = $1 AND %2%3 ORDER BY m.edepartment, m.ecode, 2")
      .arg(values, in_service_sql(QStringLiteral("m"), 2, 2), narrowed),
    params);

  ReportTextWriter w(path);
  if (!w.open())
    return false;
  // With no employee found, the file is still opened and closed, but no banner or header goes into
  // it.
  if (r.rows() > 0) {
    w.banner(BannerKind::CompanyName, ctx.mCOMPANY_NAME);
    w.banner(BannerKind::ReportInfo, QStringLiteral("Monthly Entry Check List for %1/%2")
                                       .arg(user_locale(ctx).standaloneMonthName(first.month()))
                                       .arg(first.year()));
    QList<ReportCell> header{ReportCell::text_of(QStringLiteral("Code")), ReportCell::text_of(QStringLiteral("Employee Name")),
                             ReportCell::text_of(QStringLiteral("Department")), ReportCell::text_of(QStringLiteral("Designation"))};
    for (const SalaryHead& h : heads)
      header << ReportCell::text_of(h.print_name());
    w.header(header << kBlank);
    for (int row = 0; row < r.rows(); ++row) {
      QList<ReportCell> line;
      for (int c = 0; c < 4; ++c)
        line << ReportCell::text_of(r.text(row, c));
      // A null rowpos means the join found no salary row: the line then holds just the four texts
      // and the closing blank, instead of a figure for each head.
      if (!r.is_null(row, 4))
        for (int c = 5; c < r.columns(); ++c)
          line << amount_cell(ctx, r.is_null(row, c) ? Value() : r.value(row, c));
      w.data(line << kBlank);
    }
  }
  return w.close();
}

bool write_overtime_check_list(AppContext& ctx, const QDate& month, const QString& path, QString* nobody)
{
  db::Connection& conn = ctx.CS_BRIMVALETTA;
  const QDate first = MONTH_FIRST_DATE(month);
  // A month of 30 days adds 29 to the first and so ends on the 30th.
  const QDate last = first.addDays(DAYS_IN_MONTH(first) - 1);
  // Cuts the first three characters off the formatted date; the rest serves both the title and the
  // message.
  const QString month_text = SQL_DATE(ctx, Value(first), false, false).mid(3);
  // An employee whose ottype is null is left out too, because the comparison with 'N/A' is then
  // null and not true.
  const db::Result employees = conn.exec(
    QStringLiteral("SELECT ecode, trim(rtrim(fname) || ' ' || rtrim(COALESCE(lname, ''))) AS name, otrate, "
                   "dblot FROM employee_master WHERE company = $1 AND ottype <> 'N/A' ORDER BY name"),
    {Value(ctx.mCOMPANY_NUMBER)});
  const QList<NamedEmployee> listed = named_employees_from(employees);
  // Tested before the writer is created, so a file from an earlier run is not touched. Callers
  // tell this case from a failed write by the text in `nobody`, which must point to a string.
  if (listed.isEmpty()) {
    *nobody = QStringLiteral("No Date found for the month of ") + month_text;
    return false;
  }
  QString types = QStringLiteral("('A')");
  const QString basic = SALARY_EXPRESSION(ctx, types);

  ReportTextWriter w(path);
  if (!w.open())
    return false;
  w.banner(BannerKind::CompanyName, ctx.mCOMPANY_NAME);
  w.banner(BannerKind::ReportInfo, QStringLiteral("Over Time Check List for the Month of ") + month_text);
  // The two header rows must cover the same nine columns: three blanks, two titles spanning two
  // each and two blanks above, nine single cells below. The merged_up() cells are those with a
  // blank above them.
  w.header({kBlank, kBlank, kBlank, ReportCell::text_of(QStringLiteral("Normal Over Time")).spanning(2),
            ReportCell::text_of(QStringLiteral("Double Over Time")).spanning(2), kBlank, kBlank});
  w.header({ReportCell::text_of(QStringLiteral("Code")).merged_up(), ReportCell::text_of(QStringLiteral("Employee Name")).merged_up(),
            ReportCell::text_of(QStringLiteral("Basic Salary")).merged_up(), ReportCell::text_of(QStringLiteral("Hours")),
            ReportCell::text_of(QStringLiteral("Amount")), ReportCell::text_of(QStringLiteral("Hours")),
            ReportCell::text_of(QStringLiteral("Amount")), ReportCell::text_of(QStringLiteral("Total Amount Payable")).merged_up(),
            ReportCell::text_of(QStringLiteral("Signature")).merged_up()});
  for (const NamedEmployee& n : listed) {
    const Employee& e = n.employee;
    const QString& ecode = e.ecode;
    double base = 0;
    if (!basic.isEmpty()) {
      const db::Result b = conn.exec(QStringLiteral("SELECT %1 FROM employee_change WHERE company = $1 AND ecode = $2 "
                                                    "ORDER BY chgdate DESC LIMIT 1").arg(basic),
                                     {Value(ctx.mCOMPANY_NUMBER), Value(ecode)});
      // The base is 0 when the employee has no revision, and also when no salary expression was
      // built.
      base = b.rows() ? b.value(0, 0).toDouble() : 0;
    }
    const double rate = e.otrate;
    const bool double_ot = e.dblot;
    QString hours;
    QString double_hours = QStringLiteral("0");
    // Double overtime on the weekly day off is worked out apart only for those who earn it.
    const double normal = OVER_TIME_AMOUNT(ctx, ecode, first, last, base, rate,
                                           double_ot ? QStringLiteral("W") : QStringLiteral("A"), hours);
    // The factor passed here is a fixed 2, not the employee's otrate. Without double overtime the
    // call is skipped and double_hours keeps its "0", which the test below and the hours cell both
    // use.
    const double doubled = double_ot ? OVER_TIME_AMOUNT(ctx, ecode, first, last, base, 2, QStringLiteral("O"), double_hours) : 0;
    // Employees without hours of either kind get no line, so a month in which nobody worked
    // overtime gives a file with banners and headers only.
    if (hours.toDouble() == 0 && double_hours.toDouble() == 0)
      continue;
    w.data({ReportCell::text_of(ecode), ReportCell::text_of(n.name), amount_cell(ctx, Value(base)),
            ReportCell::value(FORMAT_COLUMN(ctx, Value(hours), 7)), amount_cell(ctx, Value(normal)),
            ReportCell::value(FORMAT_COLUMN(ctx, Value(double_hours), 7)), amount_cell(ctx, Value(doubled)),
            amount_cell(ctx, Value(normal + doubled)), kBlank});
  }
  return w.close();
}
