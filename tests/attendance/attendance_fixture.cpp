/*
 * Builds the rows and the signed-in context that the attendance tests start from, and reads
 * results back as short texts. The constructor prepares the install folder and the context, then
 * lets attendance_rows::add_all write employees and leave types through conn. The free functions
 * hold the SQL and the field values; the fixture members of the same names pass their arguments on
 * with the fixture's connection. A test adds days or completes a month, runs the code it checks,
 * and reads the tables with day, scalar or work_log.
 */
#include "attendance/attendance_fixture.h"

#include "common/user_rights.h"
#include "employees/employee.h"
#include "payroll/leave_definition.h"
#include "payroll/engine_prepare.h"

#include <QDir>

// conn refers to the connection inside c, so c must stay declared before it in the class: members
// are built in the order of declaration. home is ready before the body runs too, so its path can
// be used at once.
AttendanceFixture::AttendanceFixture() : conn(c.ctx.CS_BRIMVALETTA)
{
  // The variable belongs to the whole process, not to this object, which is why the destructor has
  // to take it away again.
  qputenv("BRIMVALETTA_HOME", home.path().toUtf8());
  for (const char* folder : {"REPORTS", "PICTURES", "FONTS", "TEMP"})
    QDir(home.path()).mkpath(QString::fromLatin1(folder));
  c.ctx.APP_NAME = QStringLiteral("PAYROLL");
  // Saturday 15 March 2025 lies inside the year set below. TimeBookings hands the same date to
  // book_times, so change both together.
  c.ctx.DTP_WRKDT = march(15);
  c.ctx.YEAR_FROM = QDate(2024, 4, 1);
  c.ctx.YEAR_TO = QDate(2025, 3, 31);
  c.ctx.mSystemName = QStringLiteral("TESTPC");
  c.ctx.LBL_VER_VAL = QStringLiteral(" 3. 1. -");
  attendance_rows::add_all(conn);
}

AttendanceFixture::~AttendanceFixture()
{
  // This body runs before home is destroyed, so the variable does not outlive the temporary folder
  // it names.
  qunsetenv("BRIMVALETTA_HOME");
}

namespace attendance_rows {

void add_all(db::Connection& conn)
{
  add_employee(conn, QStringLiteral("E1"), QStringLiteral("Asha"), QStringLiteral("0"), QDate(2020, 1, 1));
  add_employee(conn, QStringLiteral("E2"), QStringLiteral("Bela"), QStringLiteral("0+6"), QDate(2021, 6, 1));
  add_employee(conn, QStringLiteral("E3"), QStringLiteral("Chitra"), QStringLiteral("0"), QDate(2022, 2, 1),
               QDate(2025, 3, 10));
  // The flags are statutory, half, ask_time and accumulate, in that order. The order of the calls
  // also decides seq, which add_leave_type takes from the row count.
  add_leave_type(conn, QStringLiteral("CL"), QStringLiteral("Casual Leave"), true, true, false, true);
  add_leave_type(conn, QStringLiteral("SL"), QStringLiteral("Sick Leave"), false, true, false, false);
  add_leave_type(conn, QStringLiteral("OD"), QStringLiteral("On Duty"), false, false, true, false);
  // The fixed codes serve as their own description, and of these four WRK alone asks for times.
  for (const char* code : {"WRK", "WDO", "FL", "LOP"})
    add_leave_type(conn, QString::fromLatin1(code), QString::fromLatin1(code), false, false,
                   QLatin1String(code) == "WRK", false);
}

// wdoff holds weekday digits joined by plus signs, from 0 for Sunday to 6 for Saturday. An empty
// left means the employee is still in service.
void add_employee(db::Connection& conn, const QString& code, const QString& name, const QString& wdoff,
                  const QDate& joined, const std::optional<QDate>& left)
{
  Employee e;
  e.company = 1;
  e.ecode = code;
  e.fname = name;
  e.lname = QStringLiteral("Rao");
  e.wdoff = wdoff;
  e.edoj = joined;
  e.edol = left;
  e.edesignation = QStringLiteral("Clerk");
  e.edepartment = QStringLiteral("Accounts");
  e.elocation = QStringLiteral("Pune");
  e.ecategory = QStringLiteral("Staff");
  insert_employee(conn, e);
}

void add_leave_type(db::Connection& conn, const QString& code, const QString& description, bool statutory, bool half,
                    bool ask_time, bool accumulate, const QString& lvreset)
{
  LeaveDefinition d;
  d.company = 1;
  d.lcode = code;
  d.description = description;
  d.wef = QDate(2020, 1, 1);
  d.wet = QDate(2078, 12, 31);
  d.statutory = statutory;
  d.half = half;
  d.ask_time = ask_time;
  d.accumulate = accumulate;
  d.lvperyr = statutory ? 12 : 0;
  d.lvreset = lvreset;
  // Counted before the insert below: with 2 types present the new one gets 3.
  d.seq = static_cast<int>(conn.exec(QStringLiteral("SELECT count(*) + 1 FROM pay_leave_master")).value(0, 0).toInt());
  leave_definition_map().insert(conn, d);
}

void add_entitlement(db::Connection& conn, const QString& ecode, const QString& lcode, const QDate& month_end,
                     double days)
{
  conn.exec(QStringLiteral("INSERT INTO employee_leave_master (company, ecode, mth, lcode, edays, opval) "
                           "VALUES (1, $1, $2, $3, $4, 0)"),
            {Value(ecode), Value(month_end), Value(lcode), Value(days)});
}

} // namespace attendance_rows

// The namespace must be named in the call: inside the class the bare name finds this member and
// hides the free function. The same holds for the two members after it.
void AttendanceFixture::add_employee(const QString& code, const QString& name, const QString& wdoff,
                                     const QDate& joined, const std::optional<QDate>& left)
{
  attendance_rows::add_employee(conn, code, name, wdoff, joined, left);
}

void AttendanceFixture::add_leave_type(const QString& code, const QString& description, bool statutory, bool half,
                                       bool ask_time, bool accumulate, const QString& lvreset)
{
  attendance_rows::add_leave_type(conn, code, description, statutory, half, ask_time, accumulate, lvreset);
}

void AttendanceFixture::add_entitlement(const QString& ecode, const QString& lcode, const QDate& month_end, double days)
{
  attendance_rows::add_entitlement(conn, ecode, lcode, month_end, days);
}

// A plain INSERT without a user stamp. It does not replace a row the day already has, and day()
// reports a second row as a failure. half is the stored number: 0 whole day, 1 first half, 2
// second half.
void AttendanceFixture::add_day(const QString& ecode, const QDate& d, const QString& lcode, int half,
                                const QString& intime, const QString& outtime)
{
  conn.exec(QStringLiteral("INSERT INTO employee_leave (company, ecode, mth, lcode, half, intime, outtime) "
                           "VALUES (1, $1, $2, $3, $4, $5, $6)"),
            {Value(ecode), Value(d), Value(lcode), Value(half), Value(intime), Value(outtime)});
}

// For E1 with wdoff 0, the week from 10 March comes out as LOP from Monday to Saturday and WDO on
// Sunday; the range tests compare against that.
void AttendanceFixture::complete_month(const QString& ecode, const QString& wdoff)
{
  SET_EMPLOYEE_LEAVE(c.ctx, ecode, march(1), wdoff);
}

QString AttendanceFixture::day(const QString& ecode, const QDate& d)
{
  const db::Result r = conn.exec(QStringLiteral("SELECT lcode, half, intime, outtime FROM employee_leave "
                                                "WHERE company = 1 AND ecode = $1 AND mth = $2 ORDER BY rowpos"),
                                 {Value(ecode), Value(d)});
  if (r.rows() == 0)
    return {};
  // A failed EXPECT does not end the function, so the first row by rowpos is still returned.
  EXPECT_EQ(r.rows(), 1) << "one row per day";
  return QStringLiteral("%1/%2/%3/%4").arg(r.text(0, 0), r.text(0, 1), r.text(0, 2), r.text(0, 3));
}

int AttendanceFixture::scalar(const QString& sql)
{
  return static_cast<int>(conn.exec(sql).value(0, 0).toInt());
}

QStringList AttendanceFixture::work_log(const QString& form)
{
  const db::Result r = conn.exec(QStringLiteral("SELECT doc_series || ': ' || action_log FROM work_log "
                                                "WHERE doc_form = $1 ORDER BY rowpos"),
                                 {Value(form)});
  QStringList rows;
  for (int row = 0; row < r.rows(); ++row)
    rows << r.text(row, 0);
  return rows;
}

// Changes the user name in the context only; the right is a separate row in security. A later call
// without supervises does not remove that row, so within one test the clerk without the right has
// to come first.
void AttendanceFixture::sign_in_as_clerk(bool supervises)
{
  c.ctx.DCMB_USERNAME = QStringLiteral("CLERK");
  if (supervises)
    conn.exec(QStringLiteral("INSERT INTO security (company, username, menuoption, ouse) VALUES (1, 'CLERK', $1, 1)"),
              {Value(kSuperviseAttendance)});
}
