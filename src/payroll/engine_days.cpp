/*
 * Reduces a month's employee_leave rows to day bits per kind of row, plus a dated list of the rows
 * with both times booked. Both statements yield the same eight columns, so read_month_days takes
 * the result of either. The grouped read comes first; the codes it hands back need the row-by-row
 * statement, whose result goes into the same hash.
 */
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
  // Starting no earlier than `first` and stopping before 31 days keeps the shift in day_bit within
  // 0 to 30. From 28 March to 3 April, in April, gives bits 0 to 2, which is 7.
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
  // GROUP BY 3 means the computed flag; the name half there would mean the stored column and split
  // null from 0. The null rowpos marks a grouped row for the reader.
  db::Statement s{QStringLiteral("SELECT ecode, lcode, COALESCE(half, 0) <> 0 AS half, intime, outtime, bit_or(1 << "
                                 "(mth - $2::date)) AS days, count(*) AS n, NULL::integer AS rowpos FROM "
                                 "employee_leave WHERE company = $1 AND mth BETWEEN $2::date AND $3::date AND ecode = "
                                 "ANY($4::varchar[]) GROUP BY ecode, lcode, 3, intime, outtime"),
                  {Value(company), Value(first), Value(last), Value(db::array_literal(ecodes))}};
  // Planned for its batch: a plan for any batch guesses one row where there are thousands.
  s.planned_each_run = true;
  return s;
}

db::Statement month_day_rows_statement(int company, const QDate& first, const QDate& last, const QStringList& ecodes)
{
  return {QStringLiteral("SELECT ecode, lcode, COALESCE(half, 0) <> 0, intime, outtime, 1 << (mth - $2::date), 1, "
                         "rowpos FROM employee_leave WHERE company = $1 AND mth BETWEEN $2::date AND $3::date AND "
                         "ecode = ANY($4::varchar[])"),
          {Value(company), Value(first), Value(last), Value(db::array_literal(ecodes))}};
}

QStringList read_month_days(const db::Result& r, const QDate& first, QHash<QString, MonthDays>& days)
{
  // What each employee's rows come to, and whether they are more than the days they hold.
  struct Read {
    QList<DayKind> kinds;
    QList<KeyedDay> booked;
    long long rows = 0;
    MonthDayBits held = 0;
    bool kinds_alone = false; // read as kinds, not row by row
  };
  QHash<QString, Read> read;
  for (int row = 0; row < r.rows(); ++row) {
    Read& of = read[r.text(row, 0)];
    const DayKind kind{r.text(row, 1), r.text(row, 2) == QLatin1String("t"), r.text(row, 5).toUInt()};
    of.kinds << kind;
    of.rows += r.text(row, 6).toLongLong();
    of.held |= kind.days;
    of.kinds_alone = of.kinds_alone || r.is_null(row, 7);
    const QString in = r.text(row, 3);
    const QString out = r.text(row, 4);
    // Skipped only after its days and count are added, so a row lacking a time still counts as
    // present.
    if (!time_booked(in) || !time_booked(out))
      continue;
    const long long rowpos = r.is_null(row, 7) ? 0 : r.text(row, 7).toLongLong();
    // Each pass clears the lowest set bit: 20 (binary 10100) gives day offsets 2, then 4.
    for (MonthDayBits bits = kind.days; bits != 0; bits &= bits - 1) {
      const int day = std::countr_zero(bits);
      of.booked << KeyedDay{day, rowpos, TimedDay{first.addDays(day), in, out}};
    }
  }
  QStringList apart;
  for (auto it = read.begin(); it != read.end(); ++it) {
    // Twenty days of one kind plus a second kind on one of them make 21 rows on 20 bits, so
    // nothing is stored for that employee. Rows read singly carry a rowpos and skip this test, or
    // they would be handed back again.
    if (it->kinds_alone && it->rows != std::popcount(it->held)) {
      apart << it.key();
      continue;
    }
    std::sort(it->booked.begin(), it->booked.end(), [](const KeyedDay& a, const KeyedDay& b) {
      return std::tie(a.day, a.rowpos) < std::tie(b.day, b.rowpos);
    });
    MonthDays& month = days[it.key()];
    month.kinds << it->kinds;
    for (KeyedDay& k : it->booked)
      month.timed << std::move(k.timed);
  }
  return apart;
}
