/*
 * Gathers a month's head counts and salary lines by SQL, turns them into cell writes and puts
 * these into a copy of a workbook template. A registration number is first widened to a list of
 * companies, which then drives both the counts and the lines. write_paye_workbook runs the main
 * path: it checks the template and the tax head, collects the cells, fills the workbook, opens it
 * and last reports the months left out.
 */
#include "statutory/paye_return.h"

#include "db/column_of.h"
#include "common/app_context.h"
#include "common/company_numbers.h"
#include "common/open_document.h"
#include "common/settings_files.h"
#include "reports/xlsx_package.h"
#include "db/record_map.h"
#include "statutory/pf_monthly_return.h"
#include "statutory/statutory_period.h"

#include <QFile>

namespace {

// The column name is spliced into the SQL, since a placeholder can stand for a value but not for
// an identifier; it can only be one of these two literals.
QString registration_column(int company)
{
  return other_country(company) ? QStringLiteral("tinno") : QStringLiteral("gst_no");
}

// "($2, $3)" for the companies, appended to the parameters.
QString company_list(const QList<int>& companies, QList<Value>& params)
{
  // The placeholders carry on from the parameters already in the list, so a caller must add its
  // own fixed ones first. An empty list gives (NULL), and IN (NULL) matches no row, where () would
  // be a syntax error.
  QList<Value> values;
  for (int c : companies)
    values << Value(c);
  return u'(' + (values.isEmpty() ? QStringLiteral("NULL") : bound_list(values, params)) + u')';
}

QString day(const QDate& d) { return d.toString(QStringLiteral("dd/MM/yyyy")); }

} // namespace

QString own_registration(db::Connection& conn, int company)
{
  const db::Result r =
    conn.exec(QStringLiteral("SELECT COALESCE(%1, '') FROM bottle_control WHERE company = $1 ORDER BY rowpos LIMIT 1")
                .arg(registration_column(company)),
              {Value(company)});
  return r.rows() ? r.text(0, 0) : QString();
}

QStringList registration_numbers(db::Connection& conn, int company)
{
  const QString column = registration_column(company);
  const db::Result r = conn.exec(
    QStringLiteral("SELECT DISTINCT COALESCE(%1, '') FROM bottle_control WHERE COALESCE(%1, '') = $1 ORDER BY 1").arg(column),
    {Value(own_registration(conn, company))});
  return db::column_of(r);
}

QList<int> registration_companies(db::Connection& conn, int company, const QString& registration)
{
  // Both sides are trimmed and upper-cased, so " ab12" finds "AB12". The column follows the given
  // company, and the rows of all companies are searched in that same column.
  const db::Result r = conn.exec(
    QStringLiteral("SELECT DISTINCT company FROM bottle_control WHERE upper(trim(COALESCE(%1, ''))) = upper(trim($1)) "
                   "ORDER BY company")
      .arg(registration_column(company)),
    {Value(registration)});
  QList<int> companies;
  for (int row = 0; row < r.rows(); ++row)
    companies << static_cast<int>(r.value(row, 0).toInt());
  return companies;
}

PayeCounts paye_counts(db::Connection& conn, const QList<int>& companies, const QDate& month)
{
  const ReturnMonth m = ReturnMonth::of(month);
  QList<Value> params{Value(m.first), Value(m.next)};
  // Without a leaving date an employee gets a far one and stays in the opening count, while the
  // null comparison keeps them out of the leaving count. Joining on the 1st counts as joining, not
  // as opening. Someone who joins and leaves within the month is in both later counts, so
  // closing() cancels them out: 10 + 1 - 1 = 10.
  const db::Result r = conn.exec(
    QStringLiteral("SELECT count(*) FILTER (WHERE edoj < $1 AND COALESCE(edol, '20781231') >= $1), "
                   "count(*) FILTER (WHERE edoj >= $1 AND edoj < $2), "
                   "count(*) FILTER (WHERE edol >= $1 AND edol < $2) "
                   "FROM employee_master WHERE company IN %1 AND COALESCE(tpin, '') <> ''")
      .arg(company_list(companies, params)),
    params);
  // Aggregates without GROUP BY give one row even when no employee matches, so row 0 needs no
  // check for an empty result.
  return {static_cast<int>(r.value(0, 0).toInt()), static_cast<int>(r.value(0, 1).toInt()),
          static_cast<int>(r.value(0, 2).toInt())};
}

// A line of the return, by the names the summing query gives its columns.
const db::RecordMap<PayeLine>& paye_line_map()
{
  static const db::RecordMap<PayeLine> map = db::RecordMap<PayeLine>(QStringLiteral("employee_master"))
    .column("tpin", &PayeLine::tpin)
    .column("name", &PayeLine::name)
    .column("employee_type", &PayeLine::employee_type)
    .column("gross", &PayeLine::gross)
    .column("tax", &PayeLine::tax);
  return map;
}

namespace {

// The return's employees (those with a tax number) of the companies in the month, joined to their
// salary rows `rows` (a FROM item under "S"), whose parameters it appends.
QString paye_rows_sql(const QString& rows, const QList<int>& companies, const QDate& month, QList<Value>& params)
{
  const ReturnMonth m = ReturnMonth::of(month);
  // The text below names these two as $1 and $2, so params must come in empty; the companies
  // follow from $3.
  params << Value(m.first) << Value(m.next);
  return QStringLiteral("FROM employee_master P JOIN %1 ON P.company = S.company AND P.ecode = S.ecode "
                        "WHERE P.company IN %2 AND COALESCE(P.tpin, '') <> '' AND S.mth >= $1 AND S.mth < $2")
    .arg(rows, company_list(companies, params));
}

} // namespace

QList<PayeLine> paye_lines(db::Connection& conn, const QList<int>& companies, const QDate& month,
                           const StatutoryHead& tax_head)
{
  QList<Value> params;
  // The formulas are SQL text and run inside the subselect, where only salary columns are in
  // scope, so a column that employee_master also has is not ambiguous. The three-argument arg()
  // fills all places in one pass, so a % sign within a formula is left alone.
  const QString rows = QStringLiteral("(SELECT company, ecode, mth, (%1) AS gross, (%2) AS tax FROM %3) S")
                         .arg(tax_head.calcmethod, tax_head.calcval, documented_salary_rows_sql(QStringLiteral("r")));
  // ecode is not in the grouping: records with the same tax number, names and casual flag become
  // one line, even across companies. Gross of 3000 in one and 2000 in the other shows as 5000.
  const db::Result r = conn.exec(
    QStringLiteral("SELECT P.tpin, P.fname || CASE WHEN COALESCE(P.mname, '') <> '' THEN ' ' || P.mname ELSE '' END "
                   "|| ' ' || COALESCE(P.lname, '') AS name, "
                   "CASE WHEN COALESCE(P.casual, 0) = 1 THEN 'Temporary' ELSE 'Permanent' END AS employee_type, "
                   "SUM(S.gross) AS gross, SUM(S.tax) AS tax ")
      + paye_rows_sql(rows, companies, month, params)
      + QStringLiteral(" GROUP BY P.tpin, P.fname, P.mname, P.lname, P.casual ORDER BY P.tpin, name"),
    params);
  return paye_line_map().read(r);
}

QList<LeftOut> paye_left_out(db::Connection& conn, const QList<int>& companies, const QDate& month)
{
  QList<Value> params;
  const QString from_where = paye_rows_sql(left_out_salary_rows_sql(QStringLiteral("S")), companies, month, params);
  return left_out_of(conn, QStringLiteral("S"), from_where, params);
}

std::optional<StatutoryHead> paye_tax_head(db::Connection& conn, int company, const QDate& month)
{
  return statutory_head(conn, company, month, {QStringLiteral("TDS"), QStringLiteral("T_D_S"), QStringLiteral("PAYEE")});
}

QString paye_template_path(const AppContext& ctx)
{
  return ctx.settings.paye_template.isEmpty() ? install_path(QStringLiteral("DATA/PAYE_Form.xlsm"))
                                              : ctx.settings.paye_template;
}

QString paye_workbook_path(const QDate& month)
{
  return install_path(QStringLiteral("TAX RETURN/PAYE_Form_") + english_date(month, QStringLiteral("MMM_yyyy")) +
                      QStringLiteral(".xlsm"));
}

PayeOutcome write_paye_workbook(AppContext& ctx, const QString& registration, const QList<int>& companies,
                                const QDate& month)
{
  const QString source = paye_template_path(ctx);
  if (!QFile::exists(source))
    return {false, {}, QStringLiteral("PAYE Template not found : ") + source};
  db::Connection& conn = ctx.CS_BRIMVALETTA;
  const std::optional<StatutoryHead> head = paye_tax_head(conn, ctx.mCOMPANY_NUMBER, month);
  // paye_lines sets both formulas in brackets in its SQL, and an empty pair would not parse, so a
  // head lacking either one stops the run here.
  if (!head || head->calcval.trimmed().isEmpty() || head->calcmethod.trimmed().isEmpty())
    return {false, {}, QStringLiteral("PAYEE Salary Head not Defined for the Month")};
  const ReturnMonth m = ReturnMonth::of(month);
  const PayeCounts counts = paye_counts(conn, companies, month);
  const QString basic = QStringLiteral("A_BasicInfo");
  const QString part_i = QStringLiteral("Part_I");
  const QString part_ii = QStringLiteral("Part_II");
  QList<SheetCellWrite> cells{
    {basic, 4, 2, registration},
    {basic, 5, 2, QStringLiteral("Original")},
    {basic, 7, 2, day(m.first)},
    {basic, 8, 2, day(m.last)},
    {part_i, 9, 2, static_cast<double>(counts.opening)},
    {part_i, 10, 2, static_cast<double>(counts.joining)},
    {part_i, 11, 2, static_cast<double>(counts.left)},
    {part_i, 12, 2, static_cast<double>(counts.closing())},
  };
  // Employee lines start at row 4 of Part_II, so the third employee is in row 6. A month without
  // lines still gets a workbook with the counts of Part_I.
  int row = 4;
  for (const PayeLine& l : paye_lines(conn, companies, month, *head)) {
    cells << SheetCellWrite{part_ii, row, 1, QStringLiteral("NRC")} << SheetCellWrite{part_ii, row, 2, l.tpin}
          << SheetCellWrite{part_ii, row, 3, l.name} << SheetCellWrite{part_ii, row, 4, l.employee_type}
          << SheetCellWrite{part_ii, row, 5, l.gross} << SheetCellWrite{part_ii, row, 6, l.tax};
    ++row;
  }
  const QString target = paye_workbook_path(month);
  QString error;
  if (!fill_workbook(source, target, cells, &error))
    return {false, target, error};
  open_document(ctx, target);
  say_left_out(ctx, paye_left_out(conn, companies, month), QStringLiteral("PAYE return"));
  return {true, target, {}};
}
