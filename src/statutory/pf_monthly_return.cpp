/*
 * Writes a month's provident fund or NAPSA return as a text file and, on request, exports that
 * file as a workbook. The company number picks the variant, and the same flag then selects the
 * query, the headings and the line layout, which have to agree. write_pf_return finds the salary
 * head, reads the rows, reports the months left out and only then opens the file. pf_return_excel
 * runs it first and exports from the same path.
 */
#include "statutory/pf_monthly_return.h"

#include "employees/employee.h"
#include "common/app_context.h"
#include "common/company_numbers.h"
#include "reports/excel_export.h"
#include "reports/report_text_writer.h"
#include "common/settings_files.h"
#include "common/sql_dialect.h"
#include "common/value_format.h"
#include "db/catalog.h"
#include "db/record_map.h"
#include "payroll/documented_salary.h"
#include "payroll/salary_columns.h"
#include "statutory/pf_rules.h"
#include "statutory/statutory_period.h"

const db::RecordMap<PfReturnRow>& pf_return_row_map()
{
  using R = PfReturnRow;
  // Both queries are read through this one map, and each gives only some of the columns: name,
  // pfpcnt, lop and wages come from the Indian query, year, month, gross and napsa from the NAPSA
  // one. The names must match the aliases in member_rows.
  static const db::RecordMap<R> map = db::RecordMap<R>(QStringLiteral("employee_master"))
    .column("pfno", &R::pfno)
    .column("name", &R::name)
    .column("pfpcnt", &R::pfpcnt)
    .column("lop", &R::lop)
    .column("wages", &R::wages)
    .column("year", &R::year)
    .column("month", &R::month)
    .column("otherid", &R::otherid)
    .column("lname", &R::lname)
    .column("fname", &R::fname)
    .column("edob", &R::edob)
    .column("gross", &R::gross)
    .column("napsa", &R::napsa);
  return map;
}

namespace {

// The return's members in service in the month joined to their salary rows of it, `rows` a FROM
// item under "S"; the parameters are appended.
QString member_rows_sql(AppContext& ctx, const QDate& month, const ClassFilter& filter, const QString& rows,
                        QList<Value>& params)
{
  const ReturnMonth m = ReturnMonth::of(month);
  // These are $1 to $3 in the text below, and in_service_sql is told the numbers 2 and 3, so
  // params must come in empty. The class conditions are added last and take the numbers after
  // them.
  params << Value(ctx.mCOMPANY_NUMBER) << Value(m.first) << Value(m.last);
  return QStringLiteral(" FROM employee_master P JOIN %1 ON P.company = S.company AND P.ecode = S.ecode AND S.mth = $2 "
                        "WHERE P.company = $1 AND COALESCE(P.pfno, '') <> '' AND %2")
           .arg(rows, in_service_sql(QStringLiteral("P"), 2, 3))
         + class_conditions(filter, params, QStringLiteral("P."));
}

// The rows of the month that reach a document joined to their members. The head's formula is
// evaluated over the salary rows alone, as the engine evaluates it, so that it runs as it stands.
db::Result member_rows(AppContext& ctx, const QDate& month, const ClassFilter& filter, const StatutoryHead& head,
                       bool napsa)
{
  db::Connection& conn = ctx.CS_BRIMVALETTA;
  // A salary table without a lop column gets the constant 0 in its place, so the same query still
  // runs.
  const QString lop = db::catalog::has_column(conn, kSalaryTable, QStringLiteral("lop")) ? QStringLiteral("lop")
                                                                                         : QStringLiteral("0");
  QList<Value> params;
  // calcval supplies the wage formula and description the expression read as the deduction. Both
  // are spliced in as SQL text, in a single arg() pass, so a % sign within them is not taken for a
  // place to fill.
  const QString rows = QStringLiteral(
                         "(SELECT company, ecode, mth, pfpcnt, pfceling, pf_emplr_pcnt, %1 AS lop, (%2) AS wages, "
                         "%3 AS deduction FROM %4) S")
                         .arg(lop, head.calcval, head.description, documented_salary_rows_sql(QStringLiteral("r")));
  const QString common = member_rows_sql(ctx, month, filter, rows, params);
  // The Indian query groups by the fund terms as well, since each line's contribution formula can
  // hold only one rate. Two salary rows at 12 percent add up to one line; one at 12 and one at 15
  // give two. Different ceilings or employer rates also split a member, though no column shows
  // them. NAPSA lines are grouped by member and month alone.
  const QString sql =
    napsa ? QStringLiteral("SELECT EXTRACT(year FROM S.mth)::integer AS year, EXTRACT(month FROM S.mth)::integer AS month, "
                           "P.otherid, P.pfno, P.lname, P.fname, P.edob, SUM(S.wages) AS gross, "
                           "SUM(S.deduction) AS napsa") +
              common +
              QStringLiteral(" GROUP BY 1, 2, P.otherid, P.pfno, P.lname, P.fname, P.edob ORDER BY P.pfno, 1, 2")
          : QStringLiteral("SELECT P.pfno, COALESCE(P.fname, '') || ' ' || COALESCE(P.mname, '') || ' ' || "
                           "COALESCE(P.lname, '') AS name, S.mth, S.pfpcnt, S.pfceling, S.pf_emplr_pcnt, "
                           "SUM(COALESCE(S.lop, 0)) AS lop, SUM(S.wages) AS wages") +
              common +
              QStringLiteral(" GROUP BY P.pfno, P.fname, P.mname, P.lname, S.mth, S.pfpcnt, S.pfceling, S.pf_emplr_pcnt "
                             "ORDER BY P.pfno, S.mth, S.pfpcnt NULLS FIRST, S.pfceling NULLS FIRST, "
                             "S.pf_emplr_pcnt NULLS FIRST");
  return conn.exec(sql, params);
}

QList<ReportCell> indian_line(const AppContext& ctx, const PfReturnRow& r, int line, const PfSettings& s)
{
  const QString n = QString::number(line);
  // Absent wages are passed on as an empty Value rather than as the number 0.
  const Value wages = r.wages ? Value(*r.wages) : Value();
  const QString wage_text = FORMAT_COLUMN(ctx, wages, 10, ColumnOptions{2, 0, 0, QStringLiteral("0")});
  // The EPF contribution is reckoned at the row's own rate: a voluntary higher rate is remitted
  // with the employee's share.
  return {
    ReportCell{u'\'' + FORMAT_COLUMN(ctx, Value(r.pfno), 15)},
    ReportCell::text_of(r.name),
    ReportCell::value(wage_text),
    ReportCell::value(wage_text),
    ReportCell::formula_of(QStringLiteral("=IF(D%1 >15000,15000,D%1)").arg(n)),
    ReportCell::formula_of(QStringLiteral("=IF(E%1 >15000,15000,E%1)").arg(n)),
    ReportCell::formula_of(QStringLiteral("=ROUND(D%1*%2/100,0)").arg(n, number_text(r.pfpcnt))),
    ReportCell::formula_of(QStringLiteral("=ROUND(E%1*%2/100,0)").arg(n, rate_text(s.eps_pcnt))),
    ReportCell::formula_of(QStringLiteral("=G%1-H%1").arg(n)),
    ReportCell::value(number_text(r.lop)),
    ReportCell::value(QStringLiteral("0")),
  };
}

QList<ReportCell> napsa_line(AppContext& ctx, const PfReturnRow& r, const PfSettings& s)
{
  const QString birth = r.edob ? SQL_DATE(ctx, Value(*r.edob), false, false) : QString();
  // The deduction is written twice: the employer's share is taken to equal the employee's.
  return {
    ReportCell::text_of(s.epf_no),   ReportCell::value(QString::number(r.year)), ReportCell::value(QString::number(r.month)),
    ReportCell::text_of(r.otherid),  ReportCell::text_of(r.pfno),                ReportCell::text_of(r.lname),
    ReportCell::text_of(r.fname),    ReportCell::value(birth),
    ReportCell::value(number_text(r.gross)),
    ReportCell::value(number_text(r.napsa)),
    ReportCell::value(number_text(r.napsa)),
  };
}

QList<ReportCell> headings(bool napsa)
{
  // The names stand in the order of the cells of napsa_line and indian_line, eleven in each case;
  // a column added to one must be added to the other.
  const QStringList names =
    napsa ? QStringList{"Company Napsa", "Year", "Month", "Social Security", "NRC No", "Last Name", "First Name", "DOB",
                        "Gross Salary", "Employee NPSA", "Employer Napsa"}
          : QStringList{"UAN", "MEMBER_NAME", "GROSS_WAGES", "EPF_WAGES", "EPS_WAGES", "EDLI_WAGES",
                        "EPF_CONTRI_REMITTED", "EPS_CONTRI_REMITTED", "EPF_EPS_DIFF_REMITTED", "NCP_DAYS",
                        "REFUND_OF_ADVANCES"};
  QList<ReportCell> cells;
  for (const QString& n : names)
    cells << ReportCell{n};
  return cells;
}

} // namespace

QString pf_return_path(int company, const QDate& month)
{
  return install_path(QStringLiteral("REPORTS/") + (other_country(company) ? QStringLiteral("NAPSA") : QStringLiteral("PF")) +
                      english_date(month, QStringLiteral("MMM-yyyy")) + QStringLiteral(".CSV"));
}

QString pf_return_title(int company, const QDate& month)
{
  const QString m = english_date(month, QStringLiteral("MMM yyyy"));
  return other_country(company) ? QStringLiteral("NAPSA ") + m + QStringLiteral("Final") : QStringLiteral("PF ") + m;
}

PfReturnOutcome write_pf_return(AppContext& ctx, const QDate& month, const ClassFilter& filter)
{
  const bool napsa = other_country(ctx.mCOMPANY_NUMBER);
  const std::optional<StatutoryHead> head =
    statutory_head(ctx.CS_BRIMVALETTA, ctx.mCOMPANY_NUMBER, ctx.DTP_WRKDT,
                   {QStringLiteral("PF"), QStringLiteral("EPF"), QStringLiteral("NAPSA")});
  if (!head || head->calcval.trimmed().isEmpty())
    return {PfReturnResult::NoHead, 0,
            (napsa ? QStringLiteral("NAPSA") : QStringLiteral("PF")) + QStringLiteral(" Salary Head not Defined for the Month")};
  const QList<PfReturnRow> rows = pf_return_row_map().read(member_rows(ctx, month, filter, *head, napsa));
  QList<Value> params;
  // The same conditions are run over the left-out rows, with a parameter list of their own because
  // the placeholders start at $1 again.
  const QString left_out = member_rows_sql(ctx, month, filter, left_out_salary_rows_sql(QStringLiteral("S")), params);
  say_left_out(ctx, left_out_of(ctx.CS_BRIMVALETTA, QStringLiteral("S"), left_out, params),
               napsa ? QStringLiteral("NAPSA return") : QStringLiteral("PF return"));
  // Returning before the writer exists leaves a file written earlier for this month as it was. The
  // left-out months have been reported by then, which can explain an empty result.
  if (rows.isEmpty())
    return {PfReturnResult::NoMembers, 0,
            QStringLiteral("No Members found for the month of ") + english_date(month, QStringLiteral("MMM-yyyy"))};
  const PfSettings settings = read_pf_settings(ctx.CS_BRIMVALETTA, ctx.mCOMPANY_NUMBER);
  const QString path = pf_return_path(ctx.mCOMPANY_NUMBER, month);
  ReportTextWriter w(path);
  if (!w.open())
    return {PfReturnResult::NotWritten, 0, QStringLiteral("Report not written: ") + path};
  w.header(headings(napsa));
  // The headings take sheet row 1, so the first member, index 0, is in row 2 and its formulas
  // refer to D2, E2 and so on.
  for (int row = 0; row < rows.size(); ++row)
    w.data(napsa ? napsa_line(ctx, rows[row], settings) : indian_line(ctx, rows[row], row + 2, settings));
  if (!w.close())
    return {PfReturnResult::NotWritten, 0, QStringLiteral("Report not written: ") + path};
  return {PfReturnResult::Written, static_cast<int>(rows.size()), {}};
}

PfReturnOutcome pf_return_excel(AppContext& ctx, const QDate& month, const ClassFilter& filter)
{
  PfReturnOutcome o = write_pf_return(ctx, month, filter);
  // The path is worked out again from the company and the month, which gives the file just
  // written. On a failed export the member count is kept, as the text file exists.
  if (o.result == PfReturnResult::Written &&
      !EXPORT_TO_EXCEL(ctx, pf_return_path(ctx.mCOMPANY_NUMBER, month), QStringLiteral("|"),
                       pf_return_title(ctx.mCOMPANY_NUMBER, month)))
    o = {PfReturnResult::NotWritten, o.members, QStringLiteral("Workbook not written")};
  return o;
}
