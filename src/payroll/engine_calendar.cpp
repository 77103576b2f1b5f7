#include "payroll/engine_calendar.h"

#include <QSet>

#include <bit>
#include <functional>

namespace {

const QString kNoTime = QStringLiteral("__:__");
const QDate kNoJoiningDate(2000, 1, 1);

QSet<QDate> days_of(const QList<DayRow>& rows)
{
  QSet<QDate> days;
  for (const DayRow& r : rows)
    days.insert(r.day);
  return days;
}

// A row of `lcode` for each day from `from` to `to` that `present` lacks, added to it.
void add_missing(const QDate& first, MonthDayBits& present, QList<DayRow>& added, const QDate& from, const QDate& to,
                 const std::function<DayRow(const QDate&)>& row)
{
  for (QDate d = from; d <= to; d = d.addDays(1))
    if (!(present & day_bit(first, d))) {
      present |= day_bit(first, d);
      added << row(d);
    }
}

// Removes the rows of the range: its days are no longer kept, and the range is among those
// deleted when it held rows.
void remove_range(const QDate& first, MonthDayBits& present, CalendarChange& c, const QDate& from, const QDate& to)
{
  const MonthDayBits range = days_between(first, from, to);
  if (present & range)
    c.deleted << qMakePair(from, to);
  present &= ~range;
  c.kept &= ~range;
}

// Loss of pay for the days of the range without a row; their times stay empty.
DayRow lop(const QDate& day)
{
  return DayRow{day, QStringLiteral("LOP"), 0, {}, {}};
}

} // namespace

bool weekly_off(const QDate& day, const QString& wdoff)
{
  return wdoff.contains(QChar(u'0' + day.dayOfWeek() % 7));
}

QList<DayRow> missing_days(const QList<DayRow>& existing, const QDate& from, const QDate& to, const QString& wdoff)
{
  const QSet<QDate> present = days_of(existing);
  QList<DayRow> added;
  for (QDate d = from; d <= to; d = d.addDays(1))
    if (!present.contains(d))
      added << DayRow{d, weekly_off(d, wdoff) ? QStringLiteral("WDO") : QStringLiteral("LOP"), 0, kNoTime, kNoTime};
  return added;
}

CalendarChange complete_calendar(const CalendarInput& in, MonthDayBits present)
{
  CalendarChange c;
  const QDate first = in.month.first;
  const QDate last = in.month.last;
  c.kept = days_between(first, first, last);
  add_missing(first, present, c.added, in.salfrm, in.salto, [&in](const QDate& d) {
    return DayRow{d, weekly_off(d, in.wdoff) ? QStringLiteral("WDO") : QStringLiteral("LOP"), 0, kNoTime, kNoTime};
  });
  const QDate joining = in.edoj.value_or(kNoJoiningDate);
  if ((joining > first && joining < last) || in.salfrm != first) {
    if (joining > first)
      remove_range(first, present, c, first, joining.addDays(-1));
    add_missing(first, present, c.added, first, in.salfrm.addDays(-1), lop);
  }
  if ((in.edol && *in.edol > first && *in.edol < last) || in.salto != last) {
    if (in.edol && *in.edol < last)
      remove_range(first, present, c, in.edol->addDays(1), last);
    add_missing(first, present, c.added, in.salto.addDays(1), last, lop);
  }
  return c;
}

QMap<QString, double> count_days(const QDate& first, const MonthDays& days, const QList<DayRow>& added,
                                 MonthDayBits counted)
{
  QMap<QString, double> counts;
  const auto count = [&counts](const QString& lcode, bool half, int rows) {
    const QString code = lcode.trimmed().toLower();
    if (half) {
      counts[code] += 0.5 * rows;
      counts[QStringLiteral("wrk")] += 0.5 * rows;
    } else {
      counts[code] += rows;
    }
  };
  for (const DayKind& k : days.kinds)
    if (const int on = std::popcount(k.days & counted); on > 0)
      count(k.lcode, k.half, on);
  for (const DayRow& r : added)
    if (counted & day_bit(first, r.day))
      count(r.lcode, r.half != 0, 1);
  return counts;
}

Statement delete_days(int company, const QString& ecode, const QDate& from, const QDate& to)
{
  return {QStringLiteral("DELETE FROM employee_leave WHERE company = $1 AND ecode = $2 AND mth BETWEEN $3::date AND $4::date"),
          {Value(company), Value(ecode), Value(from), Value(to)}};
}

Statement insert_days(int company, const QString& ecode, const QList<DayRow>& rows)
{
  return insert_days(company, QList<EmployeeDays>{{ecode, rows}}).front();
}

std::vector<Statement> insert_days(int company, const QList<EmployeeDays>& employees)
{
  // Rows of a statement at most: six values each, far below the server's limit of 65,535.
  constexpr qsizetype kRowsPerStatement = 5000;
  std::vector<Statement> statements;
  QStringList tuples;
  const auto close = [&] {
    // A day that has a row by the time this runs (another workstation preparing the same month)
    // keeps that row: a day has one row.
    statements.back().text =
      QStringLiteral("INSERT INTO employee_leave (company, ecode, mth, lcode, half, intime, outtime) "
                     "SELECT $1::integer, v.ecode, v.mth, v.lcode, v.half, v.intime, v.outtime FROM (VALUES %1) "
                     "AS v (ecode, mth, lcode, half, intime, outtime) WHERE NOT EXISTS (SELECT 1 FROM employee_leave d "
                     "WHERE d.company = $1::integer AND d.ecode = v.ecode AND d.mth = v.mth)")
        .arg(tuples.join(QStringLiteral(", ")));
    // Its text names as many days as it adds, and batches add other numbers of days: hardly any
    // text comes twice, and kept prepared, the connection and the server would hold one for every
    // batch of a month's run, large ones, for the session's life.
    statements.back().planned_each_run = true;
    tuples.clear();
  };
  for (const EmployeeDays& e : employees)
    for (const DayRow& r : e.rows) {
      if (tuples.size() == kRowsPerStatement)
        close();
      if (tuples.isEmpty())
        statements.push_back(Statement{{}, {Value(company)}});
      Statement& s = statements.back();
      const int at = static_cast<int>(s.values.size());
      tuples << QStringLiteral("($%1::varchar, $%2::date, $%3::varchar, $%4::integer, $%5::varchar, $%6::varchar)")
                  .arg(at + 1)
                  .arg(at + 2)
                  .arg(at + 3)
                  .arg(at + 4)
                  .arg(at + 5)
                  .arg(at + 6);
      s.values << Value(e.ecode) << Value(r.day) << Value(r.lcode) << Value(r.half)
               << (r.intime.isEmpty() ? Value() : Value(r.intime)) << (r.outtime.isEmpty() ? Value() : Value(r.outtime));
    }
  if (!tuples.isEmpty())
    close();
  return statements;
}
