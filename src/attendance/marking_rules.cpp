/*
 * Works out how days are marked with leave and which in and out times may be booked, from the
 * arguments alone: the current time comes in as `now`, in minutes of the day, and nothing is
 * stored. For leave, plan_range_marking makes one mark per day, days_taken weighs such marks
 * against the existing records, and balance_verdict judges a number of days against the balance.
 * For times, the three field functions propose what to show and what is open, while user_may_book
 * checks what was typed.
 */
#include "attendance/marking_rules.h"

#include "attendance/attendance_log.h"

namespace {

// The share of a code a day's row carries.
double share_of(const QString& lcode, const QString& day_code, DayPart part)
{
  // Only the day's code is trimmed, so `lcode` must come without blanks.
  return day_code.trimmed().compare(lcode, Qt::CaseInsensitive) == 0 ? day_weight(part) : 0;
}

QString time_at(int minutes)
{
  // 845 minutes give 14 and 5; the remainder by 24 keeps the hour within a day.
  return *time_text(minutes / 60 % 24, minutes % 60);
}

// A booked time is still open to correction from its moment for the correction period.
bool correctable(const QString& booked, int now)
{
  const std::optional<int> at = minutes_of_day(booked);
  // A time later than `now` is not correctable, so one booked late in the evening is closed after
  // midnight.
  return at && now >= *at && now - *at <= kTimeCorrectionMinutes;
}

} // namespace

QString outside_service_refusal(const LeaveChoice& choice, const QDate& from, const QDate& to,
                                const ServicePeriod& service)
{
  if (choice.unmark || from > to)
    return {};
  const QString code = choice.lcode.trimmed().toUpper();
  // The joining day itself may be marked, and so may the leaving day below.
  if (service.joined && from < *service.joined)
    return QStringLiteral("The employee joined on %1: the days before it cannot be marked %2.")
      .arg(day_text(*service.joined), code);
  if (service.left && to > *service.left)
    return QStringLiteral("The employee left on %1: the days after it cannot be marked %2.").arg(day_text(*service.left), code);
  return {};
}

// Both end days are included; an invalid date or a first day after the last gives an empty list.
// With Sunday off and not included, Saturday to Monday of CL becomes CL, weekly off, CL.
QList<DayMark> plan_range_marking(const LeaveChoice& choice, DayPart part, const QDate& from, const QDate& to,
                                  const QString& wdoff)
{
  const QString code = choice.unmark ? kLossOfPay : choice.lcode.trimmed().toUpper();
  const DayPart chosen = choice.unmark || !choice.half ? DayPart::Whole : part;
  QList<DayMark> marks;
  for (QDate d = from; from.isValid() && to.isValid() && d <= to; d = d.addDays(1)) {
    // Unmarking puts weekly offs back even when the choice includes them.
    if (is_weekly_off(d, wdoff) && (!choice.include_wdo || choice.unmark))
      marks << DayMark{d, kWeeklyOff, DayPart::Whole};
    else
      marks << DayMark{d, code, chosen};
  }
  return marks;
}

// Counts the net change: a day that already carries the same code and part adds nothing, and a day
// changed to another code is given back, so the result can be negative.
double days_taken(const QList<DayMark>& marks, const QString& lcode, const QMap<QDate, DayRecord>& existing)
{
  double days = 0;
  for (const DayMark& m : marks) {
    days += share_of(lcode, m.lcode, m.half);
    const auto found = existing.constFind(m.day);
    if (found != existing.cend())
      days -= share_of(lcode, found->lcode, found->half);
  }
  return days;
}

BalanceVerdict balance_verdict(const LeaveChoice& choice, double days, bool may_exceed)
{
  // An unknown balance counts as 0. With a balance of 2, taking 2 days is allowed and 2.5 is not.
  if (!choice.statutory || choice.unmark || days <= choice.balance.value_or(0))
    return BalanceVerdict::Allowed;
  return may_exceed ? BalanceVerdict::AskToExceed : BalanceVerdict::Refused;
}

DayPart preselected_part(const QString& first_half, const QString& second_half)
{
  if (first_half == second_half)
    return DayPart::Whole;
  // Picks the half that was not worked, or the first when neither was.
  return first_half != QLatin1String("WRK") ? DayPart::FirstHalf : DayPart::SecondHalf;
}

QDate starting_day(const QDate& work_date, const QDate& today)
{
  const bool same_month = today.year() == work_date.year() && today.month() == work_date.month();
  return same_month ? today : work_date;
}

// Opens one field at a time. With no in time, the current time is proposed as in and out is
// closed; while a booked in time is correctable, only in is open; after that out opens, with the
// current time if none is booked.
TimeFields user_time_fields(const QString& booked_in, const QString& booked_out, int now)
{
  TimeFields f;
  f.intime = is_empty_time(booked_in) ? kNoTime : normal_time(booked_in).value_or(kNoTime);
  f.outtime = is_empty_time(booked_out) ? kNoTime : normal_time(booked_out).value_or(kNoTime);
  if (f.intime != kNoTime) {
    if (correctable(f.intime, now))
      f.out_open = false;
    else
      f.in_open = false;
  } else {
    f.intime = time_at(now);
    f.out_open = false;
  }
  if (f.outtime != kNoTime) {
    if (!correctable(f.outtime, now))
      f.out_open = false;
  } else if (f.out_open) {
    f.in_open = false;
    f.outtime = time_at(now);
  }
  return f;
}

// Closes neither field. The current time is proposed as out only when in is already booked, so one
// moment is not offered for both.
TimeFields supervisor_time_fields(const QString& booked_in, const QString& booked_out, int now)
{
  TimeFields f;
  const bool in_booked = !is_empty_time(booked_in);
  f.intime = in_booked ? normal_time(booked_in).value_or(kNoTime) : time_at(now);
  if (!is_empty_time(booked_out))
    f.outtime = normal_time(booked_out).value_or(kNoTime);
  else
    f.outtime = in_booked ? time_at(now) : kNoTime;
  return f;
}

TimeFields quick_time_fields(const std::optional<DayRecord>& work_day, bool work_date_is_today, int now)
{
  TimeFields f;
  // Without a record for today the fields stay as TimeFields starts them.
  if (!work_day || !work_date_is_today)
    return f;
  if (is_empty_time(work_day->intime)) {
    f.intime = time_at(now);
    return f;
  }
  f.intime = normal_time(work_day->intime).value_or(kNoTime);
  f.in_open = false;
  f.outtime = is_empty_time(work_day->outtime) ? time_at(now) : normal_time(work_day->outtime).value_or(kNoTime);
  return f;
}

bool user_may_book(const QString& booked_in, const QString& booked_out, const QString& new_in, const QString& new_out,
                   int now)
{
  const auto kept = [](const QString& booked, const QString& typed) {
    // Compared in normal form, so that another spelling of the same time is no change.
    return is_empty_time(booked) || normal_time(booked) == normal_time(typed);
  };
  // The correction period runs from the booked time, not from the newly typed one.
  const bool in_ok = kept(booked_in, new_in) || correctable(booked_in, now);
  const bool out_ok = kept(booked_out, new_out) || correctable(booked_out, now);
  return in_ok && out_ok;
}
