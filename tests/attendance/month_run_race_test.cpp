// The day rows and the leave openings an employee's month rests on, saved on another workstation
// while this one runs the month: a day marked and an opening entered are read by the run, or wait
// until the month is written.
#include "attendance/day_record.h"
#include "attendance/entitlements.h"
#include "payroll/month_race.h"

namespace {

// A company keeping day-by-day attendance: each employee has worked every day of April since
// joining in 2020, at a basic of 30000, and has a leave opening of no days. A head pays 100 for
// each day of opening leave.
class DaysAndOpeningsRace : public EngineFixture {
protected:
  DaysAndOpeningsRace()
  {
    company(QStringLiteral("leave_detail = 1"));
    fixed(QStringLiteral("BASIC"), QStringLiteral("A"));
    formula(QStringLiteral("LEAVEPAY"), QStringLiteral("A"), QString(),
            QStringLiteral("SELECT COALESCE(sum(edays), 0) * 100 AS CALCULATEDVALUE FROM employee_leave_master "
                           "WHERE company = @COMPANY AND ecode = @ECODE AND opval = 1"));
  }

  void worker(const QString& code)
  {
    employee(code, QDate(2020, 1, 1));
    revision(code, QDate(2020, 1, 1), {{"BASIC", 30000}});
    conn().exec(QStringLiteral("INSERT INTO employee_leave (company, ecode, mth, lcode, half) SELECT 1, $1, d, 'WRK', 0 "
                               "FROM generate_series(DATE '2024-04-01', DATE '2024-04-30', INTERVAL '1 day') AS d"),
                {Value(code)});
    conn().exec(QStringLiteral("INSERT INTO employee_leave_master (company, ecode, mth, lcode, edays, opval) "
                               "VALUES (1, $1, '20240331', 'EL', 0, 1)"),
                {Value(code)});
  }
};

// What comes after the run marks the month for computing, and reaches it when it is computed again.
TEST_F(DaysAndOpeningsRace, ADayMarkedOrAnOpeningEnteredIsReadOrWaitsForTheMonth)
{
  const auto given = [this](const QString& code) { worker(code); };
  race_in_both_orders(
    c, kApril,
    {{"10 April marked as loss of pay", given,
      [](AppContext& ctx, const QString& code) {
        save_day(ctx.CS_BRIMVALETTA, DayRecord{1, code, QDate(2024, 4, 10), QStringLiteral("LOP")},
                 AuditStamp{QDateTime::currentDateTime(), "T", "T", "1"});
      },
      "1/29000/0/1", "0/30000/0/0", "1/29000/0/1"},
     {"an opening of 12 days of earned leave", given,
      [](AppContext& ctx, const QString& code) {
        update_openings(ctx.CS_BRIMVALETTA, 1, code, statutory_types(ctx.CS_BRIMVALETTA, 1, kApril), QDate(2024, 3, 1),
                        {{QStringLiteral("EL"), 12}});
      },
      "0/30000/1200/1", "0/30000/0/0", "0/30000/1200/1"}},
    // The loss of pay, the basic paid, the leave pay and the computed mark.
    [this](const QString& code) {
      return QStringList{cell(code, "lop"), cell(code, "basic"), cell(code, "leavepay"), cell(code, "calculated")}.join(
        u'/');
    },
    true);
}

} // namespace
