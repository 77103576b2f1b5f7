/*
 * Checks the swapping of rotating employees between the day and night shifts, against a test
 * database. The fixture adds employees at the edges of the listing rules to those of its base
 * class, and the tests then follow the list from rotating_employees into rotate_shifts and into
 * the duty sheet. Dates are set relative to the server's current day, so the cases hold whenever
 * they are run.
 */
#include "attendance/shift_rotation.h"

#include "attendance/attendance_fixture.h"
#include "common/self_sign_out.h"
#include "reports/report_text_writer.h"

#include <QFile>

namespace {

class ShiftRotation : public AttendanceFixture {
protected:
  ShiftRotation()
  {
    // The day comes from the database server, and the employees below are placed around it, so it
    // has to be read before they are added.
    today = server_time(c.ctx, QStringLiteral("TEST")).date();
    c.ctx.DTP_WRKDT = today;
    set_shift("E1", kDayRotate, "Accounts");
    set_shift("E2", kNightRotate, "Stores");
    add_employee(QStringLiteral("E4"), QStringLiteral("Deepa"), QStringLiteral("0"), QDate(2020, 1, 1), today);
    set_shift("E4", kDayRotate, "Accounts");
    // Joining on the last day of the work month is the latest date that still falls in it, so E5
    // must be listed even while that day is ahead.
    add_employee(QStringLiteral("E5"), QStringLiteral("Esha"), QStringLiteral("0"),
                 QDate(today.year(), today.month(), today.daysInMonth()));
    set_shift("E5", kNightRotate, "Accounts");
    add_employee(QStringLiteral("E6"), QStringLiteral("Farah"), QStringLiteral("0"), QDate(2020, 1, 1));
    set_shift("E6", kDayRotate, "Accounts");
    conn.exec(QStringLiteral("UPDATE employee_master SET casual = 1 WHERE ecode = 'E6'"));
  }
  void set_shift(const char* ecode, const QString& shift, const char* department)
  {
    conn.exec(QStringLiteral("UPDATE employee_master SET eshift = $1, edepartment = $2 WHERE ecode = $3"),
              {Value(shift), Value(QString::fromLatin1(department)), Value(QString::fromLatin1(ecode))});
  }
  // Keeps the order of the list, because the tests check the sorting as well as who is included.
  QStringList codes(Rotating which)
  {
    QStringList list;
    for (const RotatingEmployee& e : rotating_employees(conn, 1, c.ctx.DTP_WRKDT, today, which))
      list << e.ecode;
    return list;
  }
  QString shift_of(const char* ecode)
  {
    return conn.exec(QStringLiteral("SELECT eshift FROM employee_master WHERE ecode = $1"),
                     {Value(QString::fromLatin1(ecode))})
      .text(0, 0);
  }
  // Read once and then reused, so the listing date still agrees with E4's leaving date if midnight
  // passes during a test.
  QDate today;
};

TEST_F(ShiftRotation, WhoIsListed)
{
  // E3 left in March 2025 and E4 leaves today; E5 joins at the end of the work month; E6 is casual.
  EXPECT_EQ(codes(Rotating::Regular), QStringLiteral("E1 E2 E5").split(u' '));
  // Accounts comes before Stores, and within Accounts the day shift (E1, E6) before the night
  // shift (E5). The regular list above has E2 of Stores ahead of E5 of Accounts, so it isn't
  // grouped by department.
  EXPECT_EQ(codes(Rotating::WithCasual), QStringLiteral("E1 E6 E5 E2").split(u' ')) << "by department and shift";
}

TEST_F(ShiftRotation, TickedEmployeesSwapOnceEvenFromAStaleList)
{
  const QList<RotatingEmployee> listed = rotating_employees(conn, 1, c.ctx.DTP_WRKDT, today, Rotating::Regular);
  // Picks E1 and E2 by position, which relies on the order checked in WhoIsListed. The copies keep
  // the shifts as they were when listed.
  const QList<RotatingEmployee> ticked{listed[0], listed[1]};
  EXPECT_EQ(rotate_shifts(c.ctx, ticked), 2);
  EXPECT_EQ(shift_of("E1"), kNightRotate);
  EXPECT_EQ(shift_of("E2"), kDayRotate);
  EXPECT_EQ(shift_of("E5"), kNightRotate) << "not ticked";
  EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM employee_master WHERE euser = 'SUPERVISOR'")), 2);
  EXPECT_EQ(work_log(kRotateWindow).size(), 2);

  // The same list is sent again, still holding the old shifts. Those no longer match the stored
  // ones, so nothing is swapped; otherwise E1 would go back to days.
  EXPECT_EQ(rotate_shifts(c.ctx, ticked), 0) << "a second workstation's list of the old shifts";
  EXPECT_EQ(shift_of("E1"), kNightRotate);
}

TEST_F(ShiftRotation, TheDutySheetHasASheetPerDepartmentAndLocation)
{
  const QString file = home.filePath(QStringLiteral("REPORTS/sheet.TXT"));
  const QList<RotatingEmployee> employees = rotating_employees(conn, 1, c.ctx.DTP_WRKDT, today, Rotating::WithCasual);
  ReportTextWriter out(file);
  ASSERT_TRUE(out.open());
  write_duty_sheet(out, employees);
  // The file has to be closed before it is read back, so that everything written is in it.
  ASSERT_TRUE(out.close());
  QFile f(file);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  // Empty parts are dropped, so blank lines in the file go unnoticed by the comparison.
  const QStringList lines = QString::fromLatin1(f.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
  EXPECT_EQ(lines, (QStringList{
                     QStringLiteral("<RH>Shift Change Schedule for Pune -> Accounts^4"),
                     QStringLiteral("<RH>Code|Employee Name|Designation|Shift"),
                     QStringLiteral("E1|Asha  Rao|Clerk|DAY ROTATE"),
                     QStringLiteral("E6|Farah  Rao|Clerk|DAY ROTATE"),
                     QStringLiteral("E5|Esha  Rao|Clerk|NIGHT ROTATE"),
                     QStringLiteral("<NEW SHEET>,Pune__Stores"),
                     QStringLiteral("<RH>Shift Change Schedule for Pune -> Stores^4"),
                     QStringLiteral("<RH>Code|Employee Name|Designation|Shift"),
                     QStringLiteral("E2|Bela  Rao|Clerk|NIGHT ROTATE"),
                   }));
  // The list covers two departments, but the title names only that of its first employee, with the
  // department ahead of the location, the reverse of the sheet headings.
  EXPECT_EQ(duty_sheet_title(employees), QStringLiteral("Accounts -> Pune"));

  ASSERT_TRUE(print_duty_sheet(c.ctx, today));
  // Stops the test here if nothing was opened, since the next check reads the first call.
  ASSERT_EQ(c.desktop->calls.size(), 1);
  EXPECT_TRUE(c.desktop->calls[0].target.endsWith(QLatin1String(".xlsx"), Qt::CaseInsensitive))
    << c.desktop->calls[0].target.toStdString();
}

} // namespace
