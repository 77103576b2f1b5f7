/*
 * Works out overtime hours and pay from booked in and out times. The core calculation takes plain
 * values and touches no database, so the month preparation can pass it days already in memory. The
 * database entry point reads the company's terms and the employee's day rows, then hands them to
 * that same calculation, so both routes follow one set of rules.
 */
#include "payroll/engine_overtime.h"

#include "common/app_context.h"
#include "common/decimal_rounding.h"
#include "common/value_format.h"
#include "payroll/engine_month.h"
#include "payroll/engine_settings.h"

namespace {

int minutes_of_day(const QString& time)
{
  return time.left(2).toInt() * 60 + time.right(2).toInt();
}

bool day_counts(const QDate& day, const QString& kind, const WorkingDayTerms& terms)
{
  if (kind == QLatin1String("A"))
    return true;
  // Qt numbers Monday 1 to Sunday 7; the remainder turns Sunday into 0, matching week_day_off.
  const int weekday = day.dayOfWeek() % 7;
  // With no day off set, "W" accepts every day and "O" none.
  const bool day_off = terms.week_day_off && *terms.week_day_off == weekday;
  if (kind == QLatin1String("W"))
    return !day_off;
  if (kind == QLatin1String("O"))
    return day_off;
  return false;
}

} // namespace

bool time_booked(const QString& time)
{
  const QString t = time.trimmed();
  return !t.isEmpty() && t != QLatin1String("__:__");
}

QString hours_text(double hours) { return number_text(hours); }

OvertimeResult overtime_of_days(const QList<TimedDay>& days, const QDate& from, const QDate& to, double base,
                                double rate, const QString& kind, const WorkingDayTerms& terms)
{
  // The totals are single precision, as the amounts they reproduce were.
  float hours_total = 0;
  float amount_total = 0;
  // Both end dates count, so 1 to 30 June gives 30.
  const double period_days = static_cast<double>(from.daysTo(to) + 1);
  // Normal hours of 0 (or less) are no setting: they would divide by zero.
  const double man_hours = terms.man_hours.value_or(0);
  const bool hours_set = man_hours > 0;
  // The fallback of 8 only prices an hour; without set hours, only kind "O" yields overtime.
  const double day_hours = hours_set ? man_hours : 8;
  for (const TimedDay& d : days) {
    if (d.day < from || d.day > to || !time_booked(d.intime) || !time_booked(d.outtime) || !day_counts(d.day, kind, terms))
      continue;
    const int in = minutes_of_day(d.intime);
    const int out = minutes_of_day(d.outtime);
    // An out time not after the in time belongs to the next day.
    const double worked = (in < out ? out - in : out - in + 1440) / 60.0;
    double overtime = 0;
    // Under "O" the whole attendance is overtime; otherwise only the excess counts, so 10 hours
    // against 8 gives 2.
    if (kind == QLatin1String("O"))
      overtime = worked;
    else if (hours_set && worked > man_hours)
      overtime = worked - man_hours;
    hours_total += static_cast<float>(overtime);
    // For example, base 3000 over 30 days, 8 hours, rate 2 and 2 overtime hours add 2 * 100 / 8 *
    // 2 = 50.
    amount_total += static_cast<float>(rate * (base / period_days) / day_hours * overtime);
  }
  return {round_half_even(amount_total, 2), round_half_even(hours_total, 2)};
}

double OVER_TIME_AMOUNT(AppContext& ctx, const QString& ECODE, const QDate& FROM, const QDate& TO, double BASE,
                        double RATE, const QString& KIND, QString& HOURS)
{
  const WorkingDayTerms terms = read_pay_settings(ctx.CS_BRIMVALETTA, ctx.mCOMPANY_NUMBER).terms;
  const QList<DayRow> rows = day_row_map().select(
    ctx.CS_BRIMVALETTA, QStringLiteral("company = $1 AND ecode = $2 AND mth BETWEEN $3 AND $4 ORDER BY mth"),
    {Value(ctx.mCOMPANY_NUMBER), Value(ECODE), Value(FROM), Value(TO)});
  QList<TimedDay> days;
  for (const DayRow& d : rows)
    days << TimedDay{d.day, d.intime, d.outtime};
  const OvertimeResult result = overtime_of_days(days, FROM, TO, BASE, RATE, KIND, terms);
  HOURS = hours_text(result.hours);
  return result.amount;
}
