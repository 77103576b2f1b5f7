/*
 * Checks marking leave over a range of days and booking times for one day, both on rows that the
 * month completion has already written for E1. Marking sends a RangeMarking through mark_range and
 * compares the week, the prompts and the work log with what is expected. TimeBookings sends typed
 * times through book_times and reads the day back. For leave beyond the balance the signed-in user
 * decides: a plain clerk is refused, while a clerk with the supervising right or SUPERVISOR is
 * asked first.
 */
#include "attendance/attendance_marking.h"

#include "attendance/attendance_fixture.h"
#include "common/self_sign_out.h"

namespace {

class Marking : public AttendanceFixture {
protected:
  Marking()
  {
    complete_month(QStringLiteral("E1"), QStringLiteral("0"));
    // Half a day of casual leave left for E1.
    add_entitlement(QStringLiteral("E1"), QStringLiteral("CL"), QDate(2025, 1, 31), 0.5);
  }
  // Monday 10 to Sunday 16 March asks for six working days against a balance of 0.5. That 0.5
  // repeats the entitlement added in the constructor, so keep the two equal.
  RangeMarking cl_week(DayPart part = DayPart::Whole) const
  {
    return {QStringLiteral("E1"), QStringLiteral("0"), {QStringLiteral("CL"), false, true, false, true, 0.5}, part,
            march(10), march(16)};
  }
  // Cuts each day from CODE/HALF/IN/OUT down to CODE/HALF, so times play no part in the
  // comparison. A day without a row still takes its place as an empty piece, so a missing row
  // cannot go unnoticed.
  QString week(const QString& ecode)
  {
    QStringList days;
    for (int d = 10; d <= 16; ++d)
      days << day(ecode, march(d)).section(u'/', 0, 1);
    return days.join(u' ');
  }
  const QString untouched = QStringLiteral("LOP/0 LOP/0 LOP/0 LOP/0 LOP/0 LOP/0 WDO/0");
};

TEST_F(Marking, AWeekOfLeaveBeyondTheBalanceIsRefusedToAClerk)
{
  sign_in_as_clerk();
  EXPECT_FALSE(mark_range(c.ctx, cl_week()));
  EXPECT_EQ(c.ui->texts(), QStringList{kBalanceRefused});
  EXPECT_EQ(week(QStringLiteral("E1")), untouched);
  EXPECT_TRUE(work_log(kAttendanceWindow).isEmpty());

  // Half a day is what is left, and may be marked.
  RangeMarking half = cl_week(DayPart::FirstHalf);
  // A single first half weighs 0.5, exactly the balance, so the limit itself is still allowed.
  half.to = half.from;
  EXPECT_TRUE(mark_range(c.ctx, half));
  EXPECT_EQ(day(QStringLiteral("E1"), march(10)), QStringLiteral("CL/1/__:__/__:__"));
}

TEST_F(Marking, TheSupervisingRightIsAskedAndMarksTheWeek)
{
  struct Case {
    const char* label;
    bool supervisor;
    int answer;
    const char* expected;
  } const cases[] = {
    {"clerk with the right says No", false, msgbox::No, "LOP/0 LOP/0 LOP/0 LOP/0 LOP/0 LOP/0 WDO/0"},
    {"SUPERVISOR says Yes", true, msgbox::Yes, "CL/0 CL/0 CL/0 CL/0 CL/0 CL/0 WDO/0"},
  };
  // The order of the cases matters: the No must leave the week as it was, so that the Yes starts
  // from the same LOP days.
  for (const Case& k : cases) {
    if (k.supervisor)
      c.ctx.DCMB_USERNAME = QStringLiteral("SUPERVISOR");
    else
      sign_in_as_clerk(true);
    // Prompts pile up in ui, so they are cleared to leave just this run's question. The answer has
    // to be in place before mark_range asks.
    c.ui->prompts.clear();
    c.ui->answer(k.answer);
    mark_range(c.ctx, cl_week());
    EXPECT_EQ(c.ui->texts(), QStringList{kBalanceQuestion}) << k.label;
    EXPECT_EQ(week(QStringLiteral("E1")), QString::fromLatin1(k.expected)) << k.label;
  }
  // The marked days carry the stamp, and the marking its work-log row.
  EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM employee_leave WHERE lcode = 'CL' AND euser = 'SUPERVISOR' "
                                  "AND esystem = 'TESTPC' AND edate IS NOT NULL")),
            6);
  // One row after two runs shows that the No logged nothing. The text gives the range as asked
  // for, up to the 16th, although that Sunday kept WDO and only six days became CL.
  EXPECT_EQ(work_log(kAttendanceWindow),
            QStringList{QStringLiteral("E1-MARK LEAVE: CL 10-Mar-2025 TO 16-Mar-2025 Full Day")});
}

TEST_F(Marking, UnmarkingAndTheTimesOfMarkedDaysStay)
{
  // The date alone picks out one row, because E1 is the only employee whose month was completed.
  conn.exec(QStringLiteral("UPDATE employee_leave SET lcode = 'SL', half = 2, intime = '09:00' WHERE mth = '20250311'"));
  // The part given has no effect on un-marking: even with FirstHalf the 11th goes from half 2 back
  // to 0. The digits 0 make Sunday the 16th WDO, where the other days become LOP.
  RangeMarking unmark{QStringLiteral("E1"), QStringLiteral("0"), {QStringLiteral("Un-Mark Leave"), true}, DayPart::FirstHalf,
                      march(11), march(16)};
  ASSERT_TRUE(mark_range(c.ctx, unmark));
  EXPECT_EQ(day(QStringLiteral("E1"), march(11)), QStringLiteral("LOP/0/09:00/__:__"));
  EXPECT_EQ(day(QStringLiteral("E1"), march(16)), QStringLiteral("WDO/0/__:__/__:__"));
}

// The days are changed first and the missing ones added after: a failure between leaves nothing.
TEST_F(Marking, AFailureLeavesNothingHalfMarked)
{
  conn.set_fault_hook([](const QString& sql) {
    if (sql.startsWith(QLatin1String("INSERT INTO employee_leave")))
      throw db::Error(QStringLiteral("08006"), QStringLiteral("connection lost"), sql, false);
  });
  EXPECT_ANY_THROW(mark_range(c.ctx, [&] {
    RangeMarking m = cl_week();
    // Lets six days pass the balance of 0.5, so that the run gets as far as its writes and meets
    // the fault.
    m.extra_allowed = true;
    return m;
  }()));
  conn.set_fault_hook({});
  EXPECT_EQ(week(QStringLiteral("E1")), untouched);
}

class TimeBookings : public AttendanceFixture {
protected:
  TimeBookings() { complete_month(QStringLiteral("E1"), QStringLiteral("0")); }
  bool book(const char* in, const char* out, const QDate& d = march(15))
  {
    return book_times(c.ctx, kAttendanceWindow,
                      {QStringLiteral("E1"), d, QStringLiteral("WRK"), QString::fromLatin1(in), QString::fromLatin1(out)},
                      march(15));
  }
};

TEST_F(TimeBookings, TheDayPartFollowsTheTimesBooked)
{
  struct Case {
    const char* in;
    const char* out;
    const char* stored;
  } const cases[] = {
    {"9:5", "18:00", "WRK/0/09:05/18:00"},
    {"09:00", "__:__", "WRK/1/09:00/__:__"},
    {"__:__", "18:00", "WRK/2/__:__/18:00"},
  };
  // The cases book the same day in turn, so a booking must replace both times of the one before:
  // the second clears the 18:00 left by the first.
  for (const Case& k : cases) {
    ASSERT_TRUE(book(k.in, k.out)) << k.in << k.out;
    EXPECT_EQ(day(QStringLiteral("E1"), march(15)), QString::fromLatin1(k.stored));
  }
  EXPECT_FALSE(book("24:00", "18:00"));
  EXPECT_EQ(c.ui->texts(), QStringList{kInvalidTime});
  // Three bookings rewrote one row, and the refused 24:00 added none. The rows from the month
  // completion do not carry this user, or the count would be higher.
  EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM employee_leave WHERE euser = 'SUPERVISOR'")), 1);
}

TEST_F(TimeBookings, AClerkBooksTheWorkDateAndCannotChangeAnOldBooking)
{
  sign_in_as_clerk();
  EXPECT_FALSE(book("09:00", "18:00", march(14))) << "another day than the work date";
  // A time booked more than half an hour before the server's clock (or after it) stays.
  const QDateTime now = server_time(c.ctx, QStringLiteral("TEST"));
  // An hour ahead is outside the half hour, and the remainder keeps it a valid time past midnight:
  // at 23:30, 1410 + 60 = 1470 leaves 30, which is 00:30.
  const int later = (now.time().hour() * 60 + now.time().minute() + 60) % (24 * 60);
  const QString booked = *time_text(later / 60, later % 60);
  conn.exec(QStringLiteral("UPDATE employee_leave SET lcode = 'WRK', intime = $1 WHERE mth = '20250315'"),
            {Value(booked)});
  EXPECT_FALSE(book("08:00", "__:__"));
  // The prompts are not cleared between the two bookings, so both refusals are listed, with the
  // same text for the wrong day and for the old booking.
  EXPECT_EQ(c.ui->texts(), (QStringList{kTimeBooked, kTimeBooked}));
  // half is still 0 with only one time present, since the UPDATE above did not touch it and the
  // refused booking changed nothing.
  EXPECT_EQ(day(QStringLiteral("E1"), march(15)), QStringLiteral("WRK/0/%1/__:__").arg(booked));
}

} // namespace
