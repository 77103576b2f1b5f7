/*
 * Table-driven checks of the attendance marking rules: what a range of days is marked with,
 * whether a leave balance covers those marks, which booked times may still be changed, and which
 * days fall outside an employee's service. The functions under test get their dates, balances,
 * booked times and current minute as arguments, so no result depends on the clock or on a
 * database. The balance cases chain the rules: marks, written out or planned from a range, go
 * through days_taken, and its result goes into balance_verdict for a user and for a supervisor.
 */
#include "attendance/marking_rules.h"

#include "support/qt_printers.h"

#include <gtest/gtest.h>

namespace {

// 10 to 16 March 2025: Monday to Sunday.
const QDate kMonday(2025, 3, 10);

// Flattens the marks into one string, so a single comparison covers their number, order, codes and
// day parts. A whole day prints as the bare code and any other part adds its enum number, as in
// "CL/2" for the second half. An empty list gives an empty string, which is how the reversed range
// is expected to come out.
QString codes(const QList<DayMark>& marks)
{
  QStringList list;
  for (const DayMark& m : marks)
    list << m.lcode + (m.half == DayPart::Whole ? QString() : QStringLiteral("/%1").arg(static_cast<int>(m.half)));
  return list.join(u' ');
}

TEST(RangeMarking, WeeklyOffsStayUnlessTheTypeIncludesThem)
{
  // These values are positional, so reordering the bool members of LeaveChoice would change the
  // cases without a compile error. The balance of 3 is deliberately no limit here: the first case
  // still plans six CL days, because the balance is judged separately.
  const LeaveChoice cl{QStringLiteral("CL"), false, true, false, true, 3.0};
  LeaveChoice with_offs = cl;
  with_offs.include_wdo = true;
  LeaveChoice no_halves = cl;
  no_halves.half = false;
  // Half days and weekly offs are both switched on here, yet the un-marking case asks for a first
  // half and expects a whole LOP on Saturday and an untouched WDO on Sunday. Un-marking therefore
  // overrides both settings.
  const LeaveChoice unmark{QStringLiteral("Un-Mark Leave"), true, true, true, false, std::nullopt};
  // wdoff lists the weekly-off days as digits joined by "+", with 0 for Sunday and 6 for Saturday.
  // With "0+6", Friday 14 to Sunday 16 March gives "CL WDO WDO".
  struct Case {
    const char* label;
    LeaveChoice choice;
    DayPart part;
    QDate from, to;
    const char* wdoff;
    const char* expected;
  } const cases[] = {
    {"a week, Sunday off", cl, DayPart::Whole, kMonday, kMonday.addDays(6), "0", "CL CL CL CL CL CL WDO"},
    {"a type that includes weekly offs", with_offs, DayPart::Whole, kMonday, kMonday.addDays(6), "0",
     "CL CL CL CL CL CL CL"},
    {"two weekly-off days", cl, DayPart::Whole, kMonday.addDays(4), kMonday.addDays(6), "0+6", "CL WDO WDO"},
    {"half days of the part chosen", cl, DayPart::SecondHalf, kMonday, kMonday.addDays(1), "0", "CL/2 CL/2"},
    {"no halves for a type without them", no_halves, DayPart::FirstHalf, kMonday, kMonday, "0", "CL"},
    {"un-marking gives whole days of loss of pay", unmark, DayPart::FirstHalf, kMonday.addDays(5),
     kMonday.addDays(6), "0", "LOP WDO"},
    {"from after to marks nothing", cl, DayPart::Whole, kMonday.addDays(1), kMonday, "0", ""},
  };
  for (const Case& k : cases)
    EXPECT_EQ(codes(plan_range_marking(k.choice, k.part, k.from, k.to, QString::fromLatin1(k.wdoff))),
              QString::fromLatin1(k.expected))
      << k.label;
}

TEST(RangeMarking, TheBalanceMustCoverTheDaysMarked)
{
  const auto choice = [](bool statutory, std::optional<double> balance) {
    return LeaveChoice{QStringLiteral("CL"), false, true, false, statutory, balance};
  };
  // The days already on record: Monday has half a day of CL and Tuesday a whole one, whose part is
  // left to the default of DayRecord. Only what a new mark adds to these is counted, so making
  // Monday whole takes 1 - 0.5 = 0.5, and marking both days again as they are takes 0.
  const DayRecord half_cl{1, QStringLiteral("E1"), kMonday, QStringLiteral("CL"), DayPart::FirstHalf};
  const DayRecord whole_cl{1, QStringLiteral("E1"), kMonday.addDays(1), QStringLiteral("CL")};
  const QMap<QDate, DayRecord> existing{{half_cl.day, half_cl}, {whole_cl.day, whole_cl}};
  // Both verdicts are for the same days taken: where the balance falls short, a user is refused
  // and a supervisor is asked whether to exceed it. The planned week runs from Wednesday 12 to
  // Tuesday 18 March, seven days less Sunday 16, hence 6.
  struct Case {
    const char* label;
    LeaveChoice choice;
    QList<DayMark> marks;
    double taken;
    BalanceVerdict user;
    BalanceVerdict supervisor;
  } const cases[] = {
    {"half a day within 0.5 left", choice(true, 0.5), {{kMonday.addDays(2), QStringLiteral("CL"), DayPart::FirstHalf}},
     0.5, BalanceVerdict::Allowed, BalanceVerdict::Allowed},
    {"a whole day beyond 0.5 left", choice(true, 0.5), {{kMonday.addDays(2), QStringLiteral("CL")}}, 1,
     BalanceVerdict::Refused, BalanceVerdict::AskToExceed},
    {"a week beyond 0.5 left", choice(true, 0.5),
     plan_range_marking(choice(true, 0.5), DayPart::Whole, kMonday.addDays(2), kMonday.addDays(8), QStringLiteral("0")),
     6, BalanceVerdict::Refused, BalanceVerdict::AskToExceed},
    {"re-marking days already taken takes nothing more", choice(true, 0),
     {{kMonday, QStringLiteral("CL"), DayPart::FirstHalf}, {kMonday.addDays(1), QStringLiteral("CL")}}, 0,
     BalanceVerdict::Allowed, BalanceVerdict::Allowed},
    {"a half day made whole takes half a day", choice(true, 0.5), {{kMonday, QStringLiteral("CL")}}, 0.5,
     BalanceVerdict::Allowed, BalanceVerdict::Allowed},
    {"a type that keeps no balance has none", choice(true, std::nullopt), {{kMonday.addDays(2), QStringLiteral("CL")}},
     1, BalanceVerdict::Refused, BalanceVerdict::AskToExceed},
    {"other types need no balance", choice(false, std::nullopt), {{kMonday.addDays(2), QStringLiteral("CL")}}, 1,
     BalanceVerdict::Allowed, BalanceVerdict::Allowed},
  };
  for (const Case& k : cases) {
    // The computed figure, not the expected one, is passed on to the verdicts, so a wrong count
    // can also show up as a wrong verdict in the same row.
    const double taken = days_taken(k.marks, QStringLiteral("CL"), existing);
    EXPECT_DOUBLE_EQ(taken, k.taken) << k.label;
    EXPECT_EQ(balance_verdict(k.choice, taken, false), k.user) << k.label;
    EXPECT_EQ(balance_verdict(k.choice, taken, true), k.supervisor) << k.label;
  }
}

TEST(RangeMarking, DayPartAndStartingDay)
{
  // The part offered is the one that holds the leave: CL before WRK gives the first half, CL after
  // it the second, and the same code twice the whole day.
  EXPECT_EQ(preselected_part(QStringLiteral("CL"), QStringLiteral("WRK")), DayPart::FirstHalf);
  EXPECT_EQ(preselected_part(QStringLiteral("WRK"), QStringLiteral("CL")), DayPart::SecondHalf);
  EXPECT_EQ(preselected_part(QStringLiteral("LOP"), QStringLiteral("LOP")), DayPart::Whole);
  // The second date is taken only when it lies in the same month and year as the first. 2 April
  // fails on the month and 20 March 2024 on the year, so both fall back to 15 March 2025.
  EXPECT_EQ(starting_day(QDate(2025, 3, 15), QDate(2025, 3, 20)), QDate(2025, 3, 20));
  EXPECT_EQ(starting_day(QDate(2025, 3, 15), QDate(2025, 4, 2)), QDate(2025, 3, 15));
  EXPECT_EQ(starting_day(QDate(2025, 3, 15), QDate(2024, 3, 20)), QDate(2025, 3, 15));
}

// Minutes since midnight, the unit in which the rules take the current time: 09:31 is 571.
int at(int hours, int minutes) { return hours * 60 + minutes; }

// The limit is inclusive: 30 minutes after an in time of 09:00 it is still open, and at 09:31 it
// locks and the out time is offered as now. A clock that reads earlier than the booking, 08:50
// against 09:00, doesn't count as within the half hour. An empty string and "__:__" both stand for
// no time booked.
TEST(TimeFields, BookedTimesAreCorrectedOnlyWithinHalfAnHour)
{
  // The two flags say whether the in time and the out time may be edited, in that order.
  const TimeFields in_open{QStringLiteral("09:00"), kNoTime, true, false};
  struct Case {
    const char* label;
    const char* in;
    const char* out;
    int now;
    TimeFields expected;
  } const cases[] = {
    {"nothing booked: the in time now", "", "", at(8, 55), {QStringLiteral("08:55"), kNoTime, true, false}},
    {"in time within half an hour", "09:00", "__:__", at(9, 20), in_open},
    {"in time at the half hour", "09:00", "__:__", at(9, 30), in_open},
    {"in time past the half hour: out time now", "09:00", "", at(9, 31),
     {QStringLiteral("09:00"), QStringLiteral("09:31"), false, true}},
    {"a clock before the in time locks it", "09:00", "", at(8, 50),
     {QStringLiteral("09:00"), QStringLiteral("08:50"), false, true}},
    {"out time within half an hour", "09:00", "18:00", at(18, 10),
     {QStringLiteral("09:00"), QStringLiteral("18:00"), false, true}},
    {"out time past the half hour: all locked", "09:00", "18:00", at(18, 31),
     {QStringLiteral("09:00"), QStringLiteral("18:00"), false, false}},
  };
  for (const Case& k : cases)
    EXPECT_EQ(user_time_fields(QString::fromLatin1(k.in), QString::fromLatin1(k.out), k.now), k.expected) << k.label;
  EXPECT_TRUE(user_time_fields(QStringLiteral("09:00"), QStringLiteral("18:00"), at(18, 31)).all_locked());
}

TEST(TimeFields, SupervisorAndQuickWindow)
{
  // No half-hour limit applies to a supervisor: an empty field is filled with the current time, in
  // time first, and booked times come back unchanged even at 23:00. The expected values leave the
  // flags at their defaults.
  EXPECT_EQ(supervisor_time_fields(kNoTime, kNoTime, at(10, 5)), (TimeFields{QStringLiteral("10:05"), kNoTime}));
  EXPECT_EQ(supervisor_time_fields(QStringLiteral("09:00"), kNoTime, at(10, 5)),
            (TimeFields{QStringLiteral("09:00"), QStringLiteral("10:05")}));
  EXPECT_EQ(supervisor_time_fields(QStringLiteral("09:00"), QStringLiteral("18:00"), at(23, 0)),
            (TimeFields{QStringLiteral("09:00"), QStringLiteral("18:00")}));

  // Signed in at 09:10 with no out time, so the quick window offers only the out time. The LOP
  // record below has no in time, so the current time goes there and both fields are open.
  const DayRecord signed_in{1, QStringLiteral("E1"), kMonday, QStringLiteral("WRK"), DayPart::Whole,
                            QStringLiteral("09:10")};
  const DayRecord lop{1, QStringLiteral("E1"), kMonday, QStringLiteral("LOP")};
  EXPECT_EQ(quick_time_fields(signed_in, true, at(17, 45)),
            (TimeFields{QStringLiteral("09:10"), QStringLiteral("17:45"), false, true}));
  EXPECT_EQ(quick_time_fields(lop, true, at(9, 2)), (TimeFields{QStringLiteral("09:02"), kNoTime, true, true}));
  // With the flag off, or with no record for the day, the result is a default TimeFields, with no
  // time suggested.
  EXPECT_EQ(quick_time_fields(signed_in, false, at(17, 45)), TimeFields{});
  EXPECT_EQ(quick_time_fields(std::nullopt, true, at(17, 45)), TimeFields{});
}

TEST(TimeFields, WhatAUserMayWrite)
{
  // Times are compared by value and not as text, so "9:0" counts as the booked 09:00 and the out
  // time can be added at 18:00. Changing the in time to 08:00 at that hour refuses the whole
  // booking, although its out time is new.
  struct Case {
    const char* label;
    const char* booked_in;
    const char* booked_out;
    const char* in;
    const char* out;
    int now;
    bool allowed;
  } const cases[] = {
    {"first booking", "", "", "09:00", "__:__", at(9, 0), true},
    {"in time corrected within half an hour", "09:00", "", "09:05", "__:__", at(9, 25), true},
    {"in time changed after half an hour", "09:00", "", "08:00", "18:00", at(18, 0), false},
    {"booked in time written back with the out time", "09:00", "", "9:0", "18:00", at(18, 0), true},
    {"out time changed after half an hour", "09:00", "18:00", "09:00", "19:00", at(19, 0), false},
  };
  for (const Case& k : cases)
    EXPECT_EQ(user_may_book(QString::fromLatin1(k.booked_in), QString::fromLatin1(k.booked_out),
                            QString::fromLatin1(k.in), QString::fromLatin1(k.out), k.now),
              k.allowed)
      << k.label;
}

} // namespace

TEST(RangeMarking, DaysOutsideTheServiceAreMarkedOnlyAsLossOfPay)
{
  // Both ends of the service belong to it: a range may start on the 15th or end on the 10th, and
  // one day further is refused. An absent leaving date sets no end.
  const ServicePeriod joined_15th{QDate(2025, 3, 15), std::nullopt};
  const ServicePeriod left_10th{QDate(2020, 4, 1), QDate(2025, 3, 10)};
  // The code is in lower case on purpose, as the refusal must show it as WRK.
  const LeaveChoice present{QStringLiteral("wrk")};
  LeaveChoice unmark{QStringLiteral("LOP")};
  unmark.unmark = true;
  // from and to are days of March 2025, and an empty refusal means the range may be marked.
  struct Case {
    const char* label;
    LeaveChoice choice;
    int from, to;
    ServicePeriod service;
    QString refusal;
  } cases[] = {
    {"from the joining day", present, 15, 31, joined_15th, {}},
    {"a day before it", present, 14, 31, joined_15th,
     QStringLiteral("The employee joined on 15-Mar-2025: the days before it cannot be marked WRK.")},
    {"up to the leaving day", present, 1, 10, left_10th, {}},
    {"a day after it", present, 1, 11, left_10th,
     QStringLiteral("The employee left on 10-Mar-2025: the days after it cannot be marked WRK.")},
    {"un-marking is loss of pay, as those days are", unmark, 1, 31, joined_15th, {}},
    {"an empty range marks nothing", present, 20, 1, joined_15th, {}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(outside_service_refusal(c.choice, QDate(2025, 3, c.from), QDate(2025, 3, c.to), c.service), c.refusal)
      << c.label;
}

