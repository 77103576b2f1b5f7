/*
 * Finds the employees whose leaving date falls in a month and works out a gratuity for contract
 * staff or a retirement benefit for the others. benefit_lines does the selection and the
 * arithmetic, write_benefit_report lays its lines out as a text file, and benefit_report_excel
 * passes that file on to the workbook export. The report kind chosen by the caller decides the
 * conditions, the pay expression, the formula and the file name all the way through.
 */
#include "statutory/gratuity_report.h"

#include "common/app_context.h"
#include "common/company_row.h"
#include "common/settings_files.h"
#include "common/sql_dialect.h"
#include "common/value_format.h"
#include "db/catalog.h"
#include "employees/open_end.h"
#include "reports/excel_export.h"
#include "reports/report_text_writer.h"
#include "statutory/statutory_period.h"
#include "statutory/statutory_rows.h"

namespace {

// These values hold when the company has no row or the column is null: no minimum service, and
// retirement at 60.
struct BenefitSettings {
  int minimum_months = 0;
  int retirement_age = 60;
};

BenefitSettings read_settings(db::Connection& conn, int company)
{
  const std::optional<CompanyRow> row = read_company_row(conn, company);
  BenefitSettings s;
  if (row) {
    s.minimum_months = static_cast<int>(row->minimum_gratuity_months.value_or(s.minimum_months));
    s.retirement_age = static_cast<int>(row->retirement_age.value_or(s.retirement_age));
  }
  return s;
}

// The employee's newest revision's value of the expression; 0 without a revision.
double current_pay(db::Connection& conn, int company, const QString& ecode, const QString& expression)
{
  // An empty expression means the pay column does not exist, so the pay is 0 and no query is run.
  if (expression.isEmpty())
    return 0;
  // The expression becomes part of the SQL text and must be valid over employee_change, while
  // company and ecode are bound. The newest revision counts whatever the report month is.
  const db::Result r = conn.exec(QStringLiteral("SELECT %1 FROM employee_change WHERE company = $1 AND ecode = $2 "
                                                "ORDER BY chgdate DESC LIMIT 1")
                                   .arg(expression),
                                 {Value(company), Value(ecode)});
  return r.rows() && !r.is_null(0, 0) ? r.value(0, 0).toDouble() : 0;
}

} // namespace

QString service_text(int months)
{
  // Whole years and the remainder: 30 months give "2Years and 6 Months".
  return QStringLiteral("%1Years and %2 Months").arg(months / 12).arg(months % 12);
}

QList<BenefitLine> benefit_lines(AppContext& ctx, BenefitReport report, const QDate& month)
{
  db::Connection& conn = ctx.CS_BRIMVALETTA;
  const int company = ctx.mCOMPANY_NUMBER;
  const ReturnMonth m = ReturnMonth::of(month);
  const BenefitSettings settings = read_settings(conn, company);
  const bool gratuity = report == BenefitReport::Gratuity;
  QList<Value> params{Value(company), Value(m.first), Value(m.last)};
  // An employee without a leaving date is given one far in the future, which keeps him out of the
  // report of an ordinary month.
  QString where = QStringLiteral("company = $1 AND COALESCE(edol, '20781231') BETWEEN $2 AND $3 AND ");
  if (gratuity) {
    where += QStringLiteral("COALESCE(contract_employee, 0) = 1");
  } else {
    // Added in this branch alone, because $4 appears just in its condition. Age is a difference of
    // calendar years, so the month of birth plays no part.
    params << Value(settings.retirement_age);
    where += QStringLiteral("COALESCE(contract_employee, 0) = 0 AND EXTRACT(year FROM $3::date) - EXTRACT(year FROM edob) >= $4");
  }
  // The basic of the gratuity is the revision's BASIC; the retirement benefit takes every basic head.
  QString types = QStringLiteral("('A')");
  // Without a basic column the expression stays empty and current_pay returns 0 instead of failing
  // on an unknown column.
  const QString pay = gratuity ? (db::catalog::has_column(conn, QStringLiteral("employee_change"), QStringLiteral("basic"))
                                    ? QStringLiteral("basic")
                                    : QString())
                               : SALARY_EXPRESSION(ctx, types);
  QList<BenefitLine> lines;
  for (const StatutoryMember& e : statutory_member_map().select(
         conn, where + QStringLiteral(" ORDER BY fname NULLS FIRST, lname NULLS FIRST, edoj NULLS FIRST, ecode"), params)) {
    BenefitLine l;
    l.ecode = e.ecode;
    l.name = e.fname.trimmed() + u' ' + e.lname.trimmed();
    l.edoj = e.edoj.value_or(QDate());
    l.edol = e.edol;
    l.current_basic = current_pay(conn, company, e.ecode, pay);
    if (gratuity) {
      l.service_months = month_boundaries(l.edoj, e.edol.value_or(kOpenEndDate));
      // Below the minimum the amount stays unset, which prints as N/A. Otherwise 30 months at a
      // basic of 10000 and 5 per cent give 15000.
      if (l.service_months >= settings.minimum_months)
        l.amount = l.service_months * l.current_basic * e.gratuity_pcnt / 100;
    } else {
      // Service runs to m.next and not to the leaving date, unlike the gratuity.
      l.service_months = month_boundaries(l.edoj, m.next);
      // The percentage field is a plain factor here, not divided by 100: a basic of 10000, a
      // factor of 0.5 and 120 months give 50000.
      l.amount = l.current_basic * e.gratuity_pcnt * l.service_months / 12;
    }
    lines << l;
  }
  return lines;
}

QString benefit_report_path(BenefitReport report)
{
  return install_path(report == BenefitReport::Gratuity ? QStringLiteral("REPORTS/GRATUITY_REPORT.TXT")
                                                        : QStringLiteral("REPORTS/RETIREMENT_REPORT.TXT"));
}

QString benefit_report_title(BenefitReport report)
{
  return report == BenefitReport::Gratuity ? QStringLiteral("Gratuity Report") : QStringLiteral("Retirement Report");
}

BenefitOutcome write_benefit_report(AppContext& ctx, BenefitReport report, const QDate& month)
{
  const bool gratuity = report == BenefitReport::Gratuity;
  const QString month_name = english_date(month, QStringLiteral("MMM-yyyy"));
  const QList<BenefitLine> lines = benefit_lines(ctx, report, month);
  // Returns before the writer is created, so a report file from an earlier run stays in place.
  if (lines.isEmpty())
    return {false, 0,
            (gratuity ? QStringLiteral("No Contracts Expiring in the month of ") : QStringLiteral("No Retirements in the month of ")) +
              month_name};
  ReportTextWriter w(benefit_report_path(report));
  if (!w.open())
    return {false, 0, QStringLiteral("Report not written: ") + benefit_report_path(report)};
  w.banner(BannerKind::CompanyName, ctx.mCOMPANY_NAME);
  w.banner(BannerKind::ReportInfo, gratuity ? QStringLiteral("GRATUITY REPORT (Contract Expiry ") + month_name + u')'
                                            : QStringLiteral("RETIREMENT BENIFITS (Retirement Month ") + month_name + u')');
  QList<ReportCell> headings;
  for (const QString& h : {QStringLiteral("Code"), QStringLiteral("Employee Name"), QStringLiteral("Date of Joining"),
                           QStringLiteral("Date of Leaving"), QStringLiteral("Years of Service"), QStringLiteral("Current Basic"),
                           gratuity ? QStringLiteral("Gratuity Payable") : QStringLiteral("Benifit Payable"),
                           QStringLiteral("Signature")})
    headings << ReportCell{h};
  w.header(headings);
  for (const BenefitLine& l : lines) {
    const QString amount =
      l.amount ? FORMAT_COLUMN(ctx, *l.amount, 16) : FORMAT_COLUMN(ctx, QStringLiteral("  N/A"), 16);
    // Seven cells for eight headings: nothing is passed for the signature.
    w.data({ReportCell::text_of(l.ecode), ReportCell::text_of(l.name),
            ReportCell::value(SQL_DATE(ctx, Value(l.edoj), false, false)),
            ReportCell::value(l.edol ? SQL_DATE(ctx, Value(*l.edol), false, false) : QString()),
            ReportCell::value(FORMAT_COLUMN(ctx, service_text(l.service_months), 21)),
            ReportCell::value(FORMAT_COLUMN(ctx, l.current_basic, 13)), ReportCell::value(amount)});
  }
  if (!w.close())
    return {false, 0, QStringLiteral("Report not written: ") + benefit_report_path(report)};
  return {true, static_cast<int>(lines.size()), {}};
}

BenefitOutcome benefit_report_excel(AppContext& ctx, BenefitReport report, const QDate& month)
{
  BenefitOutcome o = write_benefit_report(ctx, report, month);
  // The bar passed here is the column separator of the text file. When the export fails, written
  // turns false although the text file exists, and the line count is kept.
  if (o.written && !EXPORT_TO_EXCEL(ctx, benefit_report_path(report), QStringLiteral("|"), benefit_report_title(report)))
    o = {false, o.lines, QStringLiteral("Workbook not written")};
  return o;
}
