/*
 * Writes the month's attendance register as text with cells parted by bars, two lines per
 * employee: the day marks, then the in and out times. The day rows and employees are read first,
 * and register_day supplies every cell from them; the days worked are looked up per employee while
 * writing. Heading, marks and times must have the same number of cells, or the columns no longer
 * stand under each other.
 */
#include "statutory/form4_register.h"

#include "common/ansi_text.h"
#include "common/app_context.h"
#include "common/dates.h"
#include "common/settings_files.h"
#include "common/value_format.h"
#include "payroll/salary_lists.h"
#include "payroll/salary_row.h"
#include "statutory/esi_basis.h"

namespace {

// A cell's text: the separator cannot be part of it.
QString text_cell(const QString& text) { return QString(text).replace(u'|', u' '); }

// The days worked of the month's regular salary row: its leave-code days other than weekly days
// off and loss of pay; 0 without a row.
double days_worked(db::Connection& conn, int company, const QString& ecode, const QDate& month)
{
  const std::optional<SalaryRow> row = load_salary_row(conn, company, ecode, month);
  return row ? TOTAL_LEAVE_DAYS(conn, company, *row, true, true) : 0;
}

} // namespace

QString form4_path() { return install_path(QStringLiteral("REPORTS/ATTANDENCE_REGISTER.TXT")); }

bool write_form4_register(AppContext& ctx, const RegisterSelection& selection, const QString& path)
{
  db::Connection& conn = ctx.CS_BRIMVALETTA;
  const QDate month = selection.month;
  const int days = DAYS_IN_MONTH(month);
  QString day_numbers;
  QString in_out;
  for (int d = 1; d <= days; ++d) {
    // One day number stands over two cells, In and Out, so a month of 31 days has 62 day cells in
    // the second heading line.
    day_numbers += QString::number(d) + QStringLiteral("^2|");
    in_out += QStringLiteral("In^1|Out^1|");
  }
  // Both reads come before the file is opened, so an error thrown by either leaves an existing
  // register as it was.
  const RegisterDays day_rows = register_days(conn, selection.company, month);
  const QList<RegisterEmployee> employees = register_employees(conn, selection);

  AnsiTextWriter file(path);
  if (!file.open())
    return false;
  file.write_line(QStringLiteral("<CH>") + ctx.mCOMPANY_NAME);
  file.write_line(QStringLiteral("<RI>FORM NO. 4 (RULE NO.26(5))"));
  file.write_line(QStringLiteral("<RI>REGISTER OF ADULT WORKER PRESCRIBED UNDER SECTION 62 OF THE ACT"));
  file.write_line(QStringLiteral("<RI>Attendence Register for the Month of ") + english_month_name(month) + u'/'
                  + QString::number(month.year()));
  // The six leading bars stand for the six fixed columns from serial number to department.
  file.write_line(QStringLiteral("<RH>||||||") + day_numbers + u'|');
  file.write_line(QStringLiteral("<RH>Sl. No.!2|Employee Code!2|Employee Name!2|Father / Spouse Name!2|Nature of Work!2|"
                                 "Department!2|")
                  + in_out + QStringLiteral("No. of Days Worked!2"));
  int serial = 0;
  for (const RegisterEmployee& e : employees) {
    QString marks;
    QString times = QStringLiteral("||||||");
    for (int d = 0; d < days; ++d) {
      // A day without a row gets the WDO or LOP that register_day supplies, with empty times;
      // `recorded` is not consulted here.
      const RegisterDay day = register_day(day_rows, e, month.addDays(d));
      const QString code = day.lcode.trimmed();
      // The H marks the half the leave code applies to: for CL, half 1 gives "HCL|CL|", half 2
      // gives "CL|HCL|" and a whole day "CL|CL|".
      marks += (day.half == 1 ? u'H' + code : code) + u'|' + (day.half == 2 ? u'H' + code : code) + u'|';
      times += text_cell(day.intime) + u'|' + text_cell(day.outtime) + u'|';
    }
    file.write_line(FORMAT_COLUMN(ctx, Value(++serial), 4) + u'|' + FORMAT_COLUMN(ctx, Value(e.ecode), 6) + u'|'
                    + text_cell(e.name) + u'|' + text_cell(e.father) + u'|' + QString(6, u' ') + u'|'
                    + FORMAT_COLUMN(ctx, Value(e.department), 10) + u'|' + marks
                    + FORMAT_COLUMN(ctx, Value(days_worked(conn, selection.company, e.ecode, month)), 6));
    // The times line began with six empty cells to skip the fixed columns; this last bar stands
    // for the days-worked column.
    file.write_line(times + u'|');
  }
  return file.close();
}
