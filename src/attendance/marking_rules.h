#pragma once

#include "attendance/day_record.h"

#include <QDate>
#include <QList>
#include <QMap>
#include <QString>

#include <optional>

// The rules of the attendance window, without the window: which days a range marking writes and
// with what, what that takes of a statutory leave's balance and whether the balance allows it, the
// day part offered, and which time fields a user may still change.

// A row of the leave list as the marking rules read it.
struct LeaveChoice {
  QString lcode;
  bool unmark = false;      // "Un-Mark Leave": the days go back to loss of pay
  bool half = false;        // the type may be marked for half a day
  bool include_wdo = false; // weekly-off days take the code too
  bool statutory = false;
  std::optional<double> balance = std::nullopt; // none when the type keeps no balance
};

// The code un-marking writes.
inline const QString kLossOfPay = QStringLiteral("LOP");
inline const QString kWeeklyOff = QStringLiteral("WDO");

// The days an employee is in service: from the joining day to the leaving day, either open.
struct ServicePeriod {
  std::optional<QDate> joined;
  std::optional<QDate> left;
};

// Days outside the employee's service are never marked present or on leave (they are loss of pay
// for the month's salary): the message refusing a range (from `from` to `to`) that reaches before
// the joining day or after the leaving day; empty when the range may be marked. Un-marking (back
// to loss of pay) is never refused.
QString outside_service_refusal(const LeaveChoice& choice, const QDate& from, const QDate& to,
                                const ServicePeriod& service);

// The days from `from` to `to` (none when `from` is later) with what the marking writes: "WDO" on
// the employee's weekly-off days unless the type includes them (un-marking always keeps them),
// else the code ("LOP" when un-marking) for the day part chosen (the whole day when un-marking or
// when the type has no halves).
QList<DayMark> plan_range_marking(const LeaveChoice& choice, DayPart part, const QDate& from, const QDate& to,
                                  const QString& wdoff);

// What the marks take of the leave: each day's new share of the code less what the day already
// carries of it (re-marking a day takes nothing, a half day turned whole takes half a day).
double days_taken(const QList<DayMark>& marks, const QString& lcode, const QMap<QDate, DayRecord>& existing);

enum class BalanceVerdict { Allowed, Refused, AskToExceed };

// A statutory leave may take what its balance covers (a type without a balance has none); beyond
// it, a user with the right to supervise attendance is asked and everyone else refused. Other
// types are always allowed.
BalanceVerdict balance_verdict(const LeaveChoice& choice, double days, bool may_exceed);

inline const QString kBalanceRefused = QStringLiteral("Leave Balance Insufficient. Cannot be Allowed");
inline const QString kBalanceQuestion = QStringLiteral("Leave Balance Insufficient. Allow Extra Leave ?");

// The day part offered for a day shown as `first_half` and `second_half`: halves that differ give
// the half that is not "WRK", equal ones the whole day.
DayPart preselected_part(const QString& first_half, const QString& second_half);

// Where the day pickers start: today while it lies in the work month, else the work date.
QDate starting_day(const QDate& work_date, const QDate& today);

// The two time fields offered for booking a day.
struct TimeFields {
  QString intime = kNoTime;
  QString outtime = kNoTime;
  bool in_open = true;
  bool out_open = true;
  bool all_locked() const { return !in_open && !out_open; }
  bool operator==(const TimeFields&) const = default;
};

// How long after booking a time its user may still correct it.
inline constexpr int kTimeCorrectionMinutes = 30;

inline const QString kTimeBooked = QStringLiteral("Time Booked. Please contact Supervisor to Change Time");

// The fields of a user without the right to supervise attendance, at `now` (minutes of the day): a
// booked time may be corrected from its moment for 30 minutes; the in time is offered first,
// then the out time, each with the current time when not booked.
TimeFields user_time_fields(const QString& booked_in, const QString& booked_out, int now);

// The fields of a user with the right: both open, each with its booked time, the in time else with
// the current time, the out time else with the current time once an in time is booked.
TimeFields supervisor_time_fields(const QString& booked_in, const QString& booked_out, int now);

// The quick window's fields for an employee: when the work date is today and has a record, a
// booked in time shows locked and the out time is offered (booked, else the current time);
// without a booked in time the in time is offered with the current time. Otherwise both are
// empty and the in time is open.
TimeFields quick_time_fields(const std::optional<DayRecord>& work_day, bool work_date_is_today, int now);

// True when the new times change no booked time that `user_time_fields` would have locked at
// `now`: what a user without the right may write.
bool user_may_book(const QString& booked_in, const QString& booked_out, const QString& new_in,
                   const QString& new_out, int now);
