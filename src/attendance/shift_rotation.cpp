/*
 * Lists the employees on one of the two rotating shifts, swaps their shift in the employee master,
 * and prints the duty sheet. The shift read by rotating_employees stays in each RotatingEmployee
 * and comes back to rotate_shifts as a condition of the update, so callers must hand it over as it
 * was read. The duty sheet runs its own query with casual workers included, goes through a text
 * file and is exported from there.
 */
#include "attendance/shift_rotation.h"

#include "attendance/attendance_employees.h"
#include "attendance/attendance_log.h"
#include "common/app_context.h"
#include "common/dates.h"
#include "common/settings_files.h"
#include "employees/audit_stamp.h"
#include "employees/employee.h"
#include "reports/excel_export.h"
#include "reports/report_text_writer.h"

#include <QDir>

QList<RotatingEmployee> rotating_employees(db::Connection& conn, int company, const QDate& work_date,
                                           const QDate& today, Rotating which)
{
  const QDate first = MONTH_FIRST_DATE(work_date);
  const QString regular = which == Rotating::Regular ? QStringLiteral(" AND COALESCE(m.casual, 0) = 0") : QString();
  // write_duty_sheet compares each employee only with the one before, so the duty sheet's order
  // must keep a department and location together; otherwise the same group would be headed twice.
  const QString order = which == Rotating::Regular
                          ? QStringLiteral("name, m.ecode")
                          : QStringLiteral("m.edepartment, m.elocation, m.eshift, name, m.ecode");
  // Joining is tested against the last day of the work month: a work date of 10 February 2024
  // gives 1 February plus 28 days, the 29th. Leaving is tested against `today`, strictly, so
  // someone whose leaving day is today is not listed; an empty leaving date counts as 2078-12-31.
  const db::Result r = conn.exec(
    QStringLiteral("SELECT m.ecode, %1 AS name, m.edesignation, m.edepartment, m.elocation, m.eshift "
                   "FROM employee_master m WHERE m.company = $1 AND m.edoj <= $2::date AND "
                   "COALESCE(m.edol, DATE '2078-12-31') > $3::date AND m.eshift IN ($4, $5)%2 ORDER BY %3")
      .arg(employee_name_sql(QStringLiteral("m")), regular, order),
    {Value(company), Value(first.addDays(DAYS_IN_MONTH(first) - 1)), Value(today), Value(kDayRotate),
     Value(kNightRotate)});
  QList<RotatingEmployee> list;
  for (const NamedEmployee& n : named_employees_from(r)) {
    const Employee& e = n.employee;
    list << RotatingEmployee{e.ecode, n.name, e.edesignation, e.edepartment, e.elocation, e.eshift};
  }
  return list;
}

QString rotated_shift(const QString& shift)
{
  return shift == kDayRotate ? kNightRotate : kDayRotate;
}

int rotate_shifts(AppContext& ctx, const QList<RotatingEmployee>& ticked)
{
  // Without a valid time nothing is written, and the 0 returned looks the same as a run that
  // matched no row.
  const QDateTime now = attendance_now(ctx);
  if (!now.isValid())
    return 0;
  db::Connection& conn = ctx.CS_BRIMVALETTA;
  QList<Value> stamp = audit_values(audit_stamp(ctx));
  int rotated = 0;
  db::Transaction tx(conn);
  for (const RotatingEmployee& e : ticked) {
    QList<Value> params{Value(rotated_shift(e.shift)), Value(ctx.mCOMPANY_NUMBER), Value(normal_code(e.ecode)),
                        Value(e.shift)};
    // The stamp follows the four values above, so it must supply exactly $5 to $8, in the order
    // date, user, system, version.
    params += stamp;
    const db::Result r = conn.exec(QStringLiteral("UPDATE employee_master SET eshift = $1, edate = $5, euser = $6, "
                                                  "esystem = $7, eversion = $8 WHERE company = $2 AND ecode = $3 "
                                                  "AND eshift = $4"),
                                   params);
    // No row matches when the stored shift differs from the listed one. An employee given twice is
    // therefore rotated once: the second update no longer finds the old shift, and neither counts
    // nor logs.
    if (r.affected_rows() == 0)
      continue;
    ++rotated;
    log_attendance_change(ctx, kRotateWindow, normal_code(e.ecode), QStringLiteral("ROTATE"), now.date(),
                          QStringLiteral("ESHIFT %1 TO %2").arg(e.shift, rotated_shift(e.shift)));
  }
  tx.commit();
  return rotated;
}

void write_duty_sheet(ReportTextWriter& out, const QList<RotatingEmployee>& employees)
{
  const RotatingEmployee* previous = nullptr;
  for (const RotatingEmployee& e : employees) {
    if (!previous || previous->department != e.department || previous->location != e.location) {
      // The first group goes on the sheet already open; each later group asks for a sheet of its
      // own before its headings.
      if (previous)
        out.new_sheet(e.location + QStringLiteral("__") + e.department);
      out.header({ReportCell::text_of(QStringLiteral("Shift Change Schedule for %1 -> %2").arg(e.location, e.department))
                    .spanning(4)});
      out.header({ReportCell::text_of(QStringLiteral("Code")), ReportCell::text_of(QStringLiteral("Employee Name")),
                  ReportCell::text_of(QStringLiteral("Designation")), ReportCell::text_of(QStringLiteral("Shift"))});
    }
    out.data({ReportCell::text_of(e.ecode), ReportCell::text_of(e.name), ReportCell::text_of(e.designation),
              ReportCell::text_of(e.shift)});
    previous = &e;
  }
}

QString duty_sheet_title(const QList<RotatingEmployee>& employees)
{
  return employees.isEmpty() ? QString()
                             : employees.first().department + QStringLiteral(" -> ") + employees.first().location;
}

bool print_duty_sheet(AppContext& ctx, const QDate& today)
{
  const QList<RotatingEmployee> employees =
    rotating_employees(ctx.CS_BRIMVALETTA, ctx.mCOMPANY_NUMBER, ctx.DTP_WRKDT, today, Rotating::WithCasual);
  if (employees.isEmpty())
    return false;
  const QString file = QDir(install_path(QStringLiteral("REPORTS"))).filePath(QStringLiteral("Shift_Schedule.TXT"));
  ReportTextWriter out(file);
  if (!out.open())
    return false;
  write_duty_sheet(out, employees);
  // The file is closed before the export is given its name, and a failed close stops the export of
  // an incomplete sheet.
  if (!out.close())
    return false;
  return EXPORT_TO_EXCEL(ctx, file, out.separator(), duty_sheet_title(employees));
}
