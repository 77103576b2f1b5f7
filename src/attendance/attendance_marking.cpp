/*
 * Checks and writes attendance for one employee, either a range of days under a leave or the times
 * of a single day. A range passes first through its checks and questions, which yield the day
 * marks, and then through the write; booking times does both in one call. Refusals reach the user
 * as message boxes. Each write reads the server's clock before opening its transaction and puts
 * the attendance and its work-log row under the same commit, so neither is stored without the
 * other.
 */
#include "attendance/attendance_marking.h"

#include "attendance/attendance_log.h"
#include "common/app_context.h"
#include "common/user_rights.h"

namespace {

QString part_name(DayPart part)
{
  switch (part) {
  case DayPart::Whole: return QStringLiteral("Full Day");
  case DayPart::FirstHalf: return QStringLiteral("First Half");
  case DayPart::SecondHalf: return QStringLiteral("Second Half");
  }
  return {};
}

// Shows why a marking of days outside the employee's service is refused; true when it is.
bool refused_outside_service(AppContext& ctx, const LeaveChoice& choice, const QDate& from, const QDate& to,
                             const ServicePeriod& service)
{
  const QString refusal = outside_service_refusal(choice, from, to, service);
  if (refusal.isEmpty())
    return false;
  ctx.ui->message_box(refusal, msgbox::OkOnly, {});
  return true;
}

} // namespace

bool confirm_balance(AppContext& ctx, const LeaveChoice& choice, double days)
{
  // Asked first as if the user had no special right, so the right is looked up only when the days
  // exceed the balance.
  if (balance_verdict(choice, days, false) == BalanceVerdict::Allowed)
    return true;
  if (balance_verdict(choice, days, has_right(ctx, kSuperviseAttendance)) == BalanceVerdict::Refused) {
    ctx.ui->message_box(kBalanceRefused, msgbox::OkOnly, {});
    return false;
  }
  // The second button, No, is the default, so pressing Enter by habit does not exceed the balance.
  return ctx.ui->message_box(kBalanceQuestion, msgbox::YesNo | msgbox::Information | msgbox::DefaultButton2, {})
         == msgbox::Yes;
}

bool leave_may_be_chosen(AppContext& ctx, const LeaveChoice& choice)
{
  // With nothing left, even the smallest marking, half a day, is beyond the balance.
  return choice.balance.value_or(0) > 0 || confirm_balance(ctx, choice, 0.5);
}

std::optional<QList<DayMark>> range_marks(AppContext& ctx, const RangeMarking& m)
{
  // The checks run from cheap to costly: the order of the dates, the service period, the plan, and
  // last the balance, which needs the stored days of the range.
  if (m.from > m.to) {
    ctx.ui->message_box(kFromAfterTo, msgbox::OkOnly, {});
    return std::nullopt;
  }
  if (refused_outside_service(ctx, m.choice, m.from, m.to, m.service))
    return std::nullopt;
  const QList<DayMark> marks = plan_range_marking(m.choice, m.part, m.from, m.to, m.wdoff);
  // Ends without a message, unlike the refusals above; an empty plan must not go further, because
  // the write reads its first mark.
  if (marks.isEmpty())
    return std::nullopt;
  if (m.choice.statutory && !m.extra_allowed) {
    // The days are counted against what is already stored for the range, not from the marks alone.
    const double days = days_taken(marks, m.choice.lcode,
                                   load_days(ctx.CS_BRIMVALETTA, ctx.mCOMPANY_NUMBER, m.ecode, m.from, m.to));
    if (!confirm_balance(ctx, m.choice, days))
      return std::nullopt;
  }
  return marks;
}

bool write_range_marking(AppContext& ctx, const RangeMarking& m, const QList<DayMark>& marks)
{
  db::Connection& conn = ctx.CS_BRIMVALETTA;
  const QDateTime now = attendance_now(ctx);
  if (!now.isValid())
    return false;
  // Un-marking is logged under the loss-of-pay code, whatever leave code the choice carries.
  const QString code = m.choice.unmark ? kLossOfPay : m.choice.lcode.trimmed().toUpper();
  db::Transaction tx(conn);
  write_marks(conn, ctx.mCOMPANY_NUMBER, m.ecode, marks, MarkTimes::Keep, audit_stamp(ctx));
  // Takes the day part from the first mark, so `marks` must not be empty.
  log_attendance_change(ctx, kAttendanceWindow, m.ecode, QStringLiteral("MARK LEAVE"), now.date(),
                        QStringLiteral("%1 %2 TO %3 %4")
                          .arg(code, day_text(m.from), day_text(m.to), part_name(marks.first().half)));
  tx.commit();
  return true;
}

bool mark_range(AppContext& ctx, const RangeMarking& m)
{
  const std::optional<QList<DayMark>> marks = range_marks(ctx, m);
  // A refused range ends here before the clock is read or a transaction opened.
  return marks && write_range_marking(ctx, m, *marks);
}

bool book_times(AppContext& ctx, const QString& form, const TimeBooking& b, const QDate& allowed_day)
{
  const std::optional<QString> in = normal_time(b.intime);
  const std::optional<QString> out = normal_time(b.outtime);
  // No value means the text is no time at all; an empty time is valid here and is dealt with
  // below, where one of the two may be missing.
  if (!in || !out) {
    ctx.ui->message_box(kInvalidTime, msgbox::OkOnly, {});
    return false;
  }
  if (refused_outside_service(ctx, LeaveChoice{b.lcode}, b.day, b.day, b.service))
    return false;
  if (is_empty_time(*in) && is_empty_time(*out)) {
    ctx.ui->message_box(kNoTimeGiven, msgbox::OkOnly, {});
    return false;
  }
  const QDateTime now = attendance_now(ctx);
  if (!now.isValid())
    return false;
  db::Connection& conn = ctx.CS_BRIMVALETTA;
  // Opened before the stored day is read, so that the check and the write belong to one
  // transaction; the refusal below leaves it without a commit.
  db::Transaction tx(conn);
  const std::optional<DayRecord> booked = load_day(conn, ctx.mCOMPANY_NUMBER, b.ecode, b.day);
  if (!has_right(ctx, kSuperviseAttendance)) {
    // Minutes since midnight by the server's clock: 09:30 gives 9 * 60 + 30 = 570.
    const int minutes = now.time().hour() * 60 + now.time().minute();
    // With no record for the day there is nothing to protect, so a first booking on the allowed
    // day passes whatever the hour.
    if (b.day != allowed_day
        || (booked && !user_may_book(booked->intime, booked->outtime, *in, *out, minutes))) {
      ctx.ui->message_box(kTimeBooked, msgbox::OkOnly, {});
      return false;
    }
  }
  DayRecord day{ctx.mCOMPANY_NUMBER, b.ecode, b.day, b.lcode, part_for_times(*in, *out), *in, *out};
  save_day(conn, day, audit_stamp(ctx));
  log_attendance_change(ctx, form, b.ecode, QStringLiteral("BOOK TIME"), now.date(),
                        QStringLiteral("%1 %2 IN %3 OUT %4").arg(day.lcode.toUpper(), day_text(b.day), *in, *out));
  tx.commit();
  return true;
}
