#include "payroll/engine_calendar.h"

#include "common/app_context.h"
#include "payroll/engine_sql.h"

#include <QSet>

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

// Removes the rows of the range; returns whether there were any.
bool remove_range(QList<DayRow>& rows, const QDate& from, const QDate& to)
{
  const qsizetype before = rows.size();
  rows.removeIf([&](const DayRow& r) { return r.day >= from && r.day <= to; });
  return rows.size() != before;
}

// Loss of pay for the days of the range without a row; their times stay empty.
void add_lop(QList<DayRow>& rows, QList<DayRow>& added, const QDate& from, const QDate& to)
{
  const QSet<QDate> present = days_of(rows);
  for (QDate d = from; d <= to; d = d.addDays(1))
    if (!present.contains(d)) {
      const DayRow row{d, QStringLiteral("LOP"), 0, {}, {}};
      rows << row;
      added << row;
    }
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

CalendarChange complete_calendar(const CalendarInput& in, const QList<DayRow>& existing)
{
  CalendarChange c;
  QList<DayRow> rows = existing;
  c.added = missing_days(rows, in.salfrm, in.salto, in.wdoff);
  rows << c.added;
  const QDate first = in.month.first;
  const QDate last = in.month.last;
  const QDate joining = in.edoj.value_or(kNoJoiningDate);
  if ((joining > first && joining < last) || in.salfrm != first) {
    if (joining > first && remove_range(rows, first, joining.addDays(-1)))
      c.deleted << qMakePair(first, joining.addDays(-1));
    add_lop(rows, c.added, first, in.salfrm.addDays(-1));
  }
  if ((in.edol && *in.edol > first && *in.edol < last) || in.salto != last) {
    if (in.edol && *in.edol < last && remove_range(rows, in.edol->addDays(1), last))
      c.deleted << qMakePair(in.edol->addDays(1), last);
    add_lop(rows, c.added, in.salto.addDays(1), last);
  }
  c.month_rows = rows;
  return c;
}

QMap<QString, double> count_days(const QList<DayRow>& rows)
{
  QMap<QString, double> counts;
  for (const DayRow& r : rows) {
    const QString code = r.lcode.trimmed().toLower();
    if (r.half != 0) {
      counts[code] += 0.5;
      counts[QStringLiteral("wrk")] += 0.5;
    } else {
      counts[code] += 1;
    }
  }
  return counts;
}

QString delete_days_sql(const AppContext& ctx, const QString& ecode, const QDate& from, const QDate& to)
{
  return QStringLiteral("DELETE FROM employee_leave WHERE company = %1 AND ecode = %2 AND mth BETWEEN %3 AND %4")
    .arg(QString::number(ctx.mCOMPANY_NUMBER), db::quote_literal(ecode), sql_literal(ctx, Value(from)),
         sql_literal(ctx, Value(to)));
}

QString insert_days_sql(const AppContext& ctx, const QString& ecode, const QList<DayRow>& rows)
{
  QStringList values;
  const QString who = QString::number(ctx.mCOMPANY_NUMBER) + QStringLiteral(", ") + db::quote_literal(ecode);
  for (const DayRow& r : rows) {
    const Value in = r.intime.isEmpty() ? Value() : Value(r.intime);
    const Value out = r.outtime.isEmpty() ? Value() : Value(r.outtime);
    values << QStringLiteral("(%1, %2, %3, %4, %5, %6)")
                .arg(who, sql_literal(ctx, Value(r.day)), db::quote_literal(r.lcode), QString::number(r.half),
                     sql_literal(ctx, in), sql_literal(ctx, out));
  }
  return QStringLiteral("INSERT INTO employee_leave (company, ecode, mth, lcode, half, intime, outtime) VALUES ")
         + values.join(QStringLiteral(", "));
}
