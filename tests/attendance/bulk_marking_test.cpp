/*
 * Checks marking week-offs and festivals, and un-marking, for a whole company in one run. The
 * tests go from the rules outwards: bulk_weekdays reads the week-off digits, plan_bulk turns
 * service dates and existing rows into days to delete and days to mark, and MARK_HOLIDAYS_FOR_ALL
 * applies this to the database. No month is completed beforehand, so the day rows found afterwards
 * come from the test's own inserts or from the run.
 */
#include "attendance/bulk_marking.h"

#include "attendance/attendance_fixture.h"
#include "attendance/marking_rules.h"

namespace {

class BulkMarking : public AttendanceFixture {
protected:
  BulkMarking()
  {
    // Left before the month: takes no part any more.
    add_employee(QStringLiteral("E9"), QStringLiteral("Zoya"), QStringLiteral("0"), QDate(2019, 1, 1), QDate(2025, 1, 15));
  }
  int rows_of(const char* ecode)
  {
    return scalar(QStringLiteral("SELECT count(*) FROM employee_leave WHERE ecode = '%1'").arg(QLatin1String(ecode)));
  }
  // Gives the days of the month as two digits, in date order. The month itself is left out, so the
  // result is clear only while the employee's rows lie in a single month.
  QStringList codes_of(const char* ecode, const char* lcode)
  {
    const db::Result r = conn.exec(QStringLiteral("SELECT to_char(mth, 'DD') FROM employee_leave WHERE ecode = $1 "
                                                  "AND lcode = $2 ORDER BY mth"),
                                   {Value(QString::fromLatin1(ecode)), Value(QString::fromLatin1(lcode))});
    QStringList days;
    for (int row = 0; row < r.rows(); ++row)
      days << r.text(row, 0);
    return days;
  }
};

// The order of first appearance is kept, so "6+" gives 6 and then 0 for the empty piece after the
// plus. Pieces other than 0 to 6 are dropped, as 7 and x are here. An empty text means Sunday
// here, whereas is_weekly_off finds no day off in it.
TEST(BulkWeekdays, EachDigitOnceAndEmptyPiecesAsSunday)
{
  EXPECT_EQ(bulk_weekdays(QStringLiteral("0+6")), (QList<int>{0, 6}));
  EXPECT_EQ(bulk_weekdays(QStringLiteral("0+0+6")), (QList<int>{0, 6}));
  EXPECT_EQ(bulk_weekdays(QString()), QList<int>{0});
  EXPECT_EQ(bulk_weekdays(QStringLiteral("6+")), (QList<int>{6, 0}));
  EXPECT_EQ(bulk_weekdays(QStringLiteral("7+x+3")), QList<int>{3});
}

TEST(BulkPlans, ServiceDatesDecideWhatEachDayBecomes)
{
  const QDate first(2025, 3, 1); // a Saturday
  // Leave on Monday the 3rd, a week-off on Saturday the 8th and leave on Monday the 10th, which is
  // also the last day of the leaving employee below.
  const QMap<QDate, DayRecord> existing{
    {first.addDays(2), {1, QStringLiteral("E"), first.addDays(2), QStringLiteral("CL")}},
    {first.addDays(7), {1, QStringLiteral("E"), first.addDays(7), QStringLiteral("WDO")}},
    {first.addDays(9), {1, QStringLiteral("E"), first.addDays(9), QStringLiteral("SL")}},
  };
  const BulkEmployee leaving{QStringLiteral("E"), QStringLiteral("0"), QDate(2020, 1, 1), first.addDays(9)};
  const BulkEmployee joining{QStringLiteral("E"), QStringLiteral("6"), first.addDays(5), std::nullopt};
  // The expected plan lists the days to delete first and then the days to mark with their codes.
  // Joining and leaving days count as in service: for the one leaving on the 10th, a festival
  // gives FL on the 10th and LOP on the 11th. Un-marking the 1st to the 10th deletes only the 3rd,
  // since the 8th is WDO and the 10th is the leaving day, and then marks Sundays the 2nd and 9th.
  struct Case {
    const char* label;
    BulkEmployee employee;
    BulkMode mode;
    QDate from, to;
    BulkPlan expected;
  } const cases[] = {
    {"week-offs after leaving are loss of pay", leaving, BulkMode::WeekOff, first, first.addDays(30),
     {{}, {{first.addDays(1), kWeeklyOff}, {first.addDays(8), kWeeklyOff}, {first.addDays(15), kLossOfPay},
           {first.addDays(22), kLossOfPay}, {first.addDays(29), kLossOfPay}}}},
    {"week-offs before joining are loss of pay", joining, BulkMode::WeekOff, first, first.addDays(13),
     {{}, {{first, kLossOfPay}, {first.addDays(7), kWeeklyOff}}}},
    {"festival: in service FL, after leaving LOP", leaving, BulkMode::Festival, first.addDays(9), first.addDays(10),
     {{}, {{first.addDays(9), QStringLiteral("FL")}, {first.addDays(10), kLossOfPay}}}},
    {"un-marking keeps WDO and the leaving day, then marks week-offs", leaving, BulkMode::Unmark, first,
     first.addDays(9), {{first.addDays(2)}, {{first.addDays(1), kWeeklyOff}, {first.addDays(8), kWeeklyOff}}}},
  };
  for (const Case& k : cases)
    EXPECT_EQ(plan_bulk(k.employee, k.mode, k.from, k.to, existing), k.expected) << k.label;
}

TEST_F(BulkMarking, WeekOffsOfTheMonthForEmployeesInService)
{
  add_day(QStringLiteral("E2"), march(8), QStringLiteral("CL"), 0, QStringLiteral("09:00"));
  const int marked = MARK_HOLIDAYS_FOR_ALL(c.ctx, BulkMode::WeekOff, march(1), march(31));
  // The result counts employees, not days: E1, E2 and E3 take part, while E9 left in January.
  EXPECT_EQ(marked, 3);
  EXPECT_EQ(c.ui->texts(), QStringList{QStringLiteral("MARKED WEEK DAY OFF OF EACH EMPLOYEE")});
  // Five Saturdays and five Sundays; the leave on a Saturday gave way, its time stays.
  EXPECT_EQ(codes_of("E2", "WDO"),
            QStringLiteral("01 02 08 09 15 16 22 23 29 30").split(u' '));
  EXPECT_EQ(day(QStringLiteral("E2"), march(8)), QStringLiteral("WDO/0/09:00/__:__"));
  EXPECT_EQ(day(QStringLiteral("E2"), march(3)), QString()) << "other days are not touched";
  // E3 leaves on Monday the 10th, so the Sundays up to the 9th are week-offs and the three later
  // ones are loss of pay.
  EXPECT_EQ(codes_of("E3", "WDO"), QStringLiteral("02 09").split(u' '));
  EXPECT_EQ(codes_of("E3", "LOP"), QStringLiteral("16 23 30").split(u' '));
  EXPECT_EQ(rows_of("E9"), 0) << "a former employee gets no rows";
  // IS DISTINCT FROM also counts rows whose euser is null, which a plain <> would pass over. The
  // row from add_day was written without a user, so the run must have stamped it when changing it.
  EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM employee_leave WHERE euser IS DISTINCT FROM 'SUPERVISOR'")), 0);
  EXPECT_EQ(work_log(kBulkWindow),
            QStringList{QStringLiteral("ALL-WEEK DAY OFF: WEEK DAY OFF 01-Mar-2025 TO 31-Mar-2025, 3 EMPLOYEES")});
}

TEST_F(BulkMarking, AFestivalDayForEveryoneKeepingBookedTimes)
{
  add_day(QStringLiteral("E1"), march(14), QStringLiteral("WRK"), 0, QStringLiteral("09:00"), QStringLiteral("18:00"));
  // Written directly because add_day would fill in half and the times. The run has to turn such a
  // bare row into FL/0 with both times in the empty form.
  conn.exec(QStringLiteral("INSERT INTO employee_leave (company, ecode, mth, lcode) VALUES (1, 'E2', '20250314', 'CL')"));
  MARK_HOLIDAYS_FOR_ALL(c.ctx, BulkMode::Festival, march(14), march(14));
  EXPECT_EQ(day(QStringLiteral("E1"), march(14)), QStringLiteral("FL/0/09:00/18:00"));
  EXPECT_EQ(day(QStringLiteral("E2"), march(14)), QStringLiteral("FL/0/__:__/__:__"));
  EXPECT_EQ(day(QStringLiteral("E3"), march(14)), QStringLiteral("LOP/0/__:__/__:__"));
  EXPECT_EQ(rows_of("E9"), 0);
}

TEST_F(BulkMarking, UnmarkingARangeAuditsWhatItDeletes)
{
  // Sundays the 2nd and 9th become WDO and the other ten days CL, on both sides of the leaving
  // day, the 10th.
  for (int d = 1; d <= 12; ++d)
    add_day(QStringLiteral("E3"), march(d), d == 2 || d == 9 ? QStringLiteral("WDO") : QStringLiteral("CL"));
  MARK_HOLIDAYS_FOR_ALL(c.ctx, BulkMode::Unmark, march(5), march(12));
  // Inside the service the leave goes; the leaving day itself and the days after it stay.
  EXPECT_EQ(codes_of("E3", "CL"), QStringLiteral("01 03 04 10 11 12").split(u' '));
  EXPECT_EQ(codes_of("E3", "WDO"), QStringLiteral("02 09").split(u' '));
  // E1 and E2 have no day rows to delete, so the first log row is E3's. It names just the four
  // days removed, the 5th to the 8th, and not the whole range asked for.
  EXPECT_EQ(work_log(kBulkWindow).first(),
            QStringLiteral("E3-INS ROW: DELETE FROM EMPLOYEE_LEAVE WHERE COMPANY=1 AND ECODE='E3' AND MTH IN "
                           "('20250305','20250306','20250307','20250308')"));
}

TEST_F(BulkMarking, OneRunIsOneTransaction)
{
  // The second employee's days fail.
  int inserts = 0;
  // The first INSERT goes through and the second throws, so there is already a written day that
  // has to be rolled back.
  conn.set_fault_hook([&inserts](const QString& sql) {
    if (sql.startsWith(QLatin1String("INSERT INTO employee_leave")) && ++inserts == 2)
      throw db::Error(QStringLiteral("57014"), QStringLiteral("canceled"), sql, false);
  });
  EXPECT_ANY_THROW(MARK_HOLIDAYS_FOR_ALL(c.ctx, BulkMode::Festival, march(14), march(14)));
  // The hook holds a reference to the local counter, so it must be gone before the test ends: conn
  // lives on in the fixture.
  conn.set_fault_hook({});
  EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM employee_leave")), 0) << "the first employee's day too";
}

} // namespace
