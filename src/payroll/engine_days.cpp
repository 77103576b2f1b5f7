#include "payroll/engine_days.h"

#include <algorithm>
#include <bit>
#include <tuple>

namespace {

// A booked row with what puts it in order: its day, and its key where a day holds more than one.
struct KeyedDay {
  int day;
  long long rowpos;
  TimedDay timed;
};

} // namespace

MonthDayBits days_between(const QDate& first, const QDate& from, const QDate& to)
{
  MonthDayBits bits = 0;
  for (QDate d = std::max(from, first); d <= to && first.daysTo(d) < 31; d = d.addDays(1))
    bits |= day_bit(first, d);
  return bits;
}

MonthDayBits MonthDays::present() const
{
  MonthDayBits bits = 0;
  for (const DayKind& k : kinds)
    bits |= k.days;
  return bits;
}

db::Statement month_days_statement(int company, const QDate& first, const QDate& last, const QStringList& ecodes)
{
  // The kinds of each employee's rows, and the employees whose rows are more than their days
  // (bit_count of the days held), whose rows come one by one instead.
  db::Statement s{
    QStringLiteral(
      "WITH k AS MATERIALIZED (SELECT ecode, lcode, COALESCE(half, 0) <> 0 AS half, intime, outtime, count(*) "
      "AS n, bit_or(1 << (mth - $2::date)) AS days FROM employee_leave WHERE company = $1 AND mth BETWEEN $2::date "
      "AND $3::date AND ecode = ANY($4::varchar[]) GROUP BY ecode, lcode, 3, intime, outtime), apart AS (SELECT "
      "ecode FROM k GROUP BY ecode HAVING sum(n) <> bit_count(bit_or(days)::bit(32))) SELECT ecode, lcode, half, "
      "intime, outtime, days, NULL::integer AS rowpos FROM k WHERE NOT EXISTS (SELECT 1 FROM apart a WHERE "
      "a.ecode = k.ecode) UNION ALL SELECT ecode, lcode, COALESCE(half, 0) <> 0, intime, outtime, 1 << (mth - "
      "$2::date), rowpos FROM employee_leave WHERE company = $1 AND mth BETWEEN $2::date AND $3::date AND ecode "
      "= ANY(ARRAY(SELECT ecode FROM apart))"),
    {Value(company), Value(first), Value(last), Value(db::array_literal(ecodes))}};
  // Planned for its batch: a plan for any batch guesses one row where there are thousands.
  s.planned_each_run = true;
  return s;
}

void read_month_days(const db::Result& r, const QDate& first, QHash<QString, MonthDays>& days)
{
  QHash<QString, QList<KeyedDay>> booked;
  for (int row = 0; row < r.rows(); ++row) {
    const QString ecode = r.text(row, 0);
    const DayKind kind{r.text(row, 1), r.text(row, 2) == QLatin1String("t"), r.text(row, 5).toUInt()};
    days[ecode].kinds << kind;
    const QString in = r.text(row, 3);
    const QString out = r.text(row, 4);
    if (!time_booked(in) || !time_booked(out))
      continue;
    const long long rowpos = r.is_null(row, 6) ? 0 : r.text(row, 6).toLongLong();
    QList<KeyedDay>& of = booked[ecode];
    for (MonthDayBits bits = kind.days; bits != 0; bits &= bits - 1) {
      const int day = std::countr_zero(bits);
      of << KeyedDay{day, rowpos, TimedDay{first.addDays(day), in, out}};
    }
  }
  for (auto it = booked.begin(); it != booked.end(); ++it) {
    std::sort(it->begin(), it->end(), [](const KeyedDay& a, const KeyedDay& b) {
      return std::tie(a.day, a.rowpos) < std::tie(b.day, b.rowpos);
    });
    QList<TimedDay>& timed = days[it.key()].timed;
    for (KeyedDay& k : *it)
      timed << std::move(k.timed);
  }
}
