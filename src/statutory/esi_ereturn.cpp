/*
 * Builds the month's ESI e-return and writes it as a text file or a workbook. esi_ereturn_rows
 * selects the employees, sums each one's salary rows in the database with a days expression and
 * the caller's wage formula, and adds the leaving details. The two writers take the finished rows
 * and do no calculation of their own, so both outputs show the same figures. The path functions
 * only make names; the caller passes a path to a writer.
 */
#include "statutory/esi_ereturn.h"

#include "employees/employee.h"
#include "common/ansi_text.h"
#include "common/settings_files.h"
#include "reports/sheet_model.h"
#include "common/value_format.h"
#include "reports/xlsx_writer.h"
#include "db/catalog.h"
#include "payroll/documented_salary.h"
#include "payroll/salary_columns.h"
#include "statutory/esi_basis.h"
#include "statutory/esi_employees.h"
#include "statutory/printer_text.h"
#include "statutory/statutory_period.h"


namespace {

const QStringList kHeadings{QStringLiteral("IP NUMBER"), QStringLiteral("IP NAME"),
                            QStringLiteral("No of Days for which Wages paid/payable during the month"),
                            QStringLiteral("Total Monthly Wages"), QStringLiteral("Reason Code for Zero Working days"),
                            QStringLiteral("Last Working Day")};

// The company's leave codes that are columns of the salary rows, loss of pay left out: the days
// for which wages were paid, week days off included.
QStringList paid_leave_columns(db::Connection& conn, int company)
{
  // The codes later stand in SQL as column names, so a code must be a real salary column and a
  // well-formed identifier to get through. Grouping by the trimmed lower-case code keeps one
  // entered twice from being counted twice.
  const QStringList columns = db::catalog::column_names(conn, kSalaryTable);
  const db::Result r = conn.exec(QStringLiteral("SELECT lower(trim(lcode)) FROM pay_leave_master WHERE company = $1 "
                                                "GROUP BY 1 ORDER BY min(seq), 1"),
                                 {Value(company)});
  // An empty leave master is refused because the days would otherwise come out as 0 for everyone.
  // When codes exist but none passes the filter below, the list is empty and sum_sql gives "0".
  if (r.rows() == 0)
    throw EReturnRefused("The company has no leave types: the days of the e-return cannot be counted");
  QStringList paid;
  for (int row = 0; row < r.rows(); ++row) {
    const QString code = r.text(row, 0);
    if (code != u"lop" && columns.contains(code) && db::is_safe_identifier(code))
      paid << code;
  }
  return paid;
}

// Each term is wrapped in COALESCE because one Null column would make the whole row's sum Null,
// and SUM would then drop the row's days.
QString sum_sql(const QStringList& columns)
{
  QStringList terms;
  for (const QString& c : columns)
    terms << QStringLiteral("COALESCE(%1, 0)").arg(c);
  return terms.isEmpty() ? QStringLiteral("0") : terms.join(u'+');
}

// The last day an employee who left in the month worked: the latest attendance day other than loss
// of pay from the month's start to the leaving day, else the leaving day.
QDate last_working_day(db::Connection& conn, int company, const QString& ecode, const QDate& first, const QDate& limit)
{
  const db::Result r = conn.exec(QStringLiteral("SELECT max(mth) FROM employee_leave WHERE company = $1 "
                                                "AND upper(ecode) = upper($2) AND upper(trim(COALESCE(lcode, ''))) <> 'LOP' "
                                                "AND mth >= $3::date AND mth <= $4::date"),
                                 {Value(company), Value(ecode), Value(first), Value(limit)});
  // max() over no rows gives one Null row, which is where the leaving day steps in.
  return r.is_null(0, 0) ? limit : r.value(0, 0).toDate();
}

} // namespace

// The comparison is by prefix on trimmed upper-case text, so "Retired on request" gives 3, while a
// text that has RETIRED further in gives 0.
int esi_reason_code(const QString& leaving_reason)
{
  const QString reason = leaving_reason.trimmed().toUpper();
  if (reason.startsWith(QLatin1String("LEFT SERVICE")))
    return 2;
  if (reason.startsWith(QLatin1String("RETIRED")))
    return 3;
  if (reason.startsWith(QLatin1String("RETRENCHMENT")))
    return 10;
  if (reason.startsWith(QLatin1String("EXPIRED")))
    return 5;
  return 0;
}

QList<EsiEReturnRow> esi_ereturn_rows(db::Connection& conn, int company, const QDate& month,
                                      const QString& wage_formula, QList<LeftOut>* left_out)
{
  // An empty formula would leave SUM(()::numeric) in the statement, which is not valid SQL; this
  // check gives a message the user can act on instead.
  if (wage_formula.trimmed().isEmpty())
    throw db::Error(QString(), QStringLiteral("The company has no ESI head whose formula gives the wages"));
  const ReturnMonth m = ReturnMonth::of(month);
  const QDate first = m.first;
  const QDate month_end = m.last;
  const QString days_sql = sum_sql(paid_leave_columns(conn, company));
  // The 2 passed to not_left_before_sql is the placeholder number of the month's first day, the
  // second parameter here; the two must change together.
  const QList<InsuredEmployee> employees = insured_employees(
    conn,
    QStringLiteral("company = $1 AND COALESCE(esipcnt, 0) <> 0 AND %1").arg(not_left_before_sql(QString(), 2)),
    QStringLiteral("esino NULLS FIRST, ecode"), {Value(company), Value(first)});
  // The formula is the company's own salary-head formula and runs as it stands. Only the rows
  // that reach a document count; an employee whose month has only rows left out has no line.
  const QString month_sql =
    QStringLiteral(
      "SELECT SUM((%1)::numeric) FILTER (WHERE s.documented), SUM((%2)::numeric) FILTER (WHERE s.documented), "
      "count(*) FILTER (WHERE s.documented), count(*) FILTER (WHERE NOT s.documented) FROM %3 "
      "WHERE company = $1 AND upper(ecode) = upper($2) AND mth = $3::date")
      .arg(days_sql, wage_formula, salary_rows_sql(QStringLiteral("s")));
  QList<EsiEReturnRow> rows;
  for (const InsuredEmployee& e : employees) {
    const QString& ecode = e.ecode;
    // One statement runs per employee. Its columns are read by position below: 0 days, 1 wages, 2
    // rows that count, 3 rows left out.
    const db::Result sums = conn.exec(month_sql, {Value(company), Value(ecode), Value(first)});
    // The month is noted even when other rows of the same employee do count, so a line in the
    // return can go with an entry in left_out.
    if (sums.value(0, 3).toInt() > 0 && left_out)
      add_left_out(*left_out, {{ecode.trimmed().toUpper(), first}});
    // An employee with no salary rows at all passes this test and gets a line with 0 days and
    // wages "0"; only one whose rows were all left out is skipped.
    if (sums.value(0, 2).toInt() == 0 && sums.value(0, 3).toInt() > 0)
      continue;
    EsiEReturnRow row;
    row.ip_number = e.esino.trimmed();
    row.ip_name = e.trimmed_name();
    // Part days are nearly always rounded up: 22.5 becomes 22.99 and gives 23, while a Null sum
    // reads as 0, becomes 0.49 and stays 0.
    row.days = static_cast<long long>(round_half_even(sums.value(0, 0).toDouble() + 0.49));
    row.wages = plain_decimal_text(sums.is_null(0, 1) ? QStringLiteral("0") : sums.text(0, 1));
    // A leaving is reported in the month it happens: an employee who leaves later is still in
    // service this month, and the last working day lies within the month and the employment.
    const QString reason = e.leaving_reason.trimmed();
    const std::optional<QDate>& edol = e.edol;
    // Both a reason and a date are needed. Someone leaving on 5 April has code 0 and no last day
    // in the March return. A reason that esi_reason_code does not know still gets a last day,
    // beside code 0.
    if (!reason.isEmpty() && edol && *edol <= month_end) {
      row.reason_code = esi_reason_code(reason);
      row.last_working_day =
        last_working_day(conn, company, ecode, first, *edol).toString(QStringLiteral("dd/MM/yyyy"));
    }
    rows << row;
  }
  return rows;
}

QString esi_ereturn_path(int company, const QDate& month)
{
  return install_path(
    QStringLiteral("DOWNLOAD/ESI-eReturn%1_%2.CSV").arg(company).arg(english_date(month, QStringLiteral("MMMyyyy"))));
}

QString esi_ereturn_workbook_path(int company, const QDate& month)
{
  QString path = esi_ereturn_path(company, month);
  // Drops the four characters of ".CSV"; a change of the extension's length in esi_ereturn_path
  // must be followed here.
  path.chop(4);
  return path + QStringLiteral(".xlsx");
}

bool write_esi_ereturn_file(const QList<EsiEReturnRow>& rows, const QString& path)
{
  return printer_text::write_text_file(path, [&](AnsiTextWriter& file) {
    // join puts "^1|" between the headings, and the last one gets its "^1" separately, without a
    // bar.
    if (!rows.isEmpty())
      file.write_line(QStringLiteral("<RH>") + kHeadings.join(QStringLiteral("^1|")) + QStringLiteral("^1"));
    for (const EsiEReturnRow& r : rows)
      file.write_line(QStringList{printer_text::field(r.ip_number), printer_text::field(r.ip_name),
                                  QString::number(r.days), r.wages, QString::number(r.reason_code), r.last_working_day}
                        .join(u'|'));
  });
}

bool write_esi_ereturn_workbook(const QList<EsiEReturnRow>& rows, const QString& path, QString* error)
{
  Workbook book;
  book.sheets.append(Sheet{});
  // A reference into the sheet list: appending another sheet while it is in use could leave it
  // dangling.
  Sheet& sheet = book.sheets.first();
  sheet.name = QStringLiteral("ESI Monthly Return");
  CellStyle heading;
  heading.bold = true;
  const quint32 bold = book.styles.intern(heading);
  // Sheet rows and columns count from 1, the heading list from 0, hence c + 1; the data starts in
  // row 2.
  for (int c = 0; c < kHeadings.size(); ++c)
    sheet.cell(1, c + 1) = SheetCell{kHeadings[c], bold};
  int at = 2;
  for (const EsiEReturnRow& r : rows) {
    sheet.cell(at, 1).content = r.ip_number;
    sheet.cell(at, 2).content = r.ip_name;
    sheet.cell(at, 3).content = static_cast<double>(r.days);
    sheet.cell(at, 4).content = r.wages.toDouble();
    sheet.cell(at, 5).content = static_cast<double>(r.reason_code);
    sheet.cell(at, 6).content = r.last_working_day;
    ++at;
  }
  // Runs after the cells are filled, since the widths are fitted to what the sheet holds.
  fit_columns(sheet, book.styles);
  return write_xlsx(book, path, error);
}
