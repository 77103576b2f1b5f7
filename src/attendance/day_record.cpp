#include "attendance/day_record.h"

#include "employees/employee.h"
#include "employees/record_fields.h"

#include <QRegularExpression>

#include <stdexcept>

bool is_empty_time(const QString& time)
{
  const QString t = time.trimmed();
  return t.isEmpty() || t == kNoTime;
}

std::optional<QString> time_text(int hours, int minutes)
{
  if (hours < 0 || hours > 23 || minutes < 0 || minutes > 59)
    return std::nullopt;
  return QStringLiteral("%1:%2").arg(hours, 2, 10, QLatin1Char('0')).arg(minutes, 2, 10, QLatin1Char('0'));
}

std::optional<QString> normal_time(const QString& typed)
{
  if (is_empty_time(typed))
    return kNoTime;
  static const QRegularExpression separated(QStringLiteral("^(\\d{1,2})[:.](\\d{1,2})$"));
  static const QRegularExpression packed(QStringLiteral("^(\\d{2})(\\d{2})$"));
  const QString t = typed.trimmed();
  QRegularExpressionMatch m = separated.match(t);
  if (!m.hasMatch())
    m = packed.match(t);
  if (!m.hasMatch())
    return std::nullopt;
  return time_text(m.captured(1).toInt(), m.captured(2).toInt());
}

DayPart part_for_times(const QString& intime, const QString& outtime)
{
  const bool in = !is_empty_time(intime);
  const bool out = !is_empty_time(outtime);
  if (in && !out)
    return DayPart::FirstHalf;
  if (out && !in)
    return DayPart::SecondHalf;
  return DayPart::Whole;
}

double day_weight(DayPart part)
{
  return part == DayPart::Whole ? 1.0 : 0.5;
}

bool is_weekly_off(const QDate& day, const QString& wdoff)
{
  const QString digit = QString::number(day.dayOfWeek() % 7); // Qt counts Monday 1 to Sunday 7
  const QStringList days = wdoff.split(u'+', Qt::SkipEmptyParts);
  for (const QString& d : days)
    if (d.trimmed() == digit)
      return true;
  return false;
}

namespace {

DayPart part_of(double half)
{
  const int h = static_cast<int>(half);
  return h == 1 ? DayPart::FirstHalf : h == 2 ? DayPart::SecondHalf : DayPart::Whole;
}

QString stored_time(const QString& time)
{
  const std::optional<QString> t = normal_time(time);
  if (!t)
    throw std::invalid_argument(QStringLiteral("%1 is no time of day").arg(time).toStdString());
  return *t;
}

} // namespace

std::optional<DayRecord> load_day(db::Connection& conn, int company, const QString& ecode, const QDate& day)
{
  const db::Result r = conn.exec(QStringLiteral("SELECT * FROM employee_leave WHERE company = $1 AND upper(ecode) = $2 "
                                                "AND mth = $3::date ORDER BY rowpos LIMIT 1"),
                                 {Value(company), Value(normal_code(ecode)), Value(day)});
  if (r.rows() == 0)
    return std::nullopt;
  using namespace fields;
  DayRecord d;
  d.company = company;
  d.ecode = text(r, 0, "ecode");
  d.day = day;
  d.lcode = text(r, 0, "lcode");
  d.half = part_of(number_or(r, 0, "half", 0));
  d.intime = is_empty_time(text(r, 0, "intime")) ? kNoTime : text(r, 0, "intime");
  d.outtime = is_empty_time(text(r, 0, "outtime")) ? kNoTime : text(r, 0, "outtime");
  return d;
}

void save_day(db::Connection& conn, const DayRecord& record)
{
  const QList<Value> values = {Value(record.company), Value(normal_code(record.ecode)), Value(record.day),
                               Value(record.lcode.trimmed().toUpper()), Value(static_cast<int>(record.half)),
                               Value(stored_time(record.intime)), Value(stored_time(record.outtime))};
  db::Transaction tx(conn);
  const db::Result found = conn.exec(QStringLiteral("SELECT rowpos FROM employee_leave WHERE company = $1 AND "
                                                    "upper(ecode) = $2 AND mth = $3::date ORDER BY rowpos LIMIT 1 "
                                                    "FOR UPDATE"),
                                     values.mid(0, 3));
  if (found.rows() == 0)
    conn.exec(QStringLiteral("INSERT INTO employee_leave (company, ecode, mth, lcode, half, intime, outtime) "
                             "VALUES ($1, $2, $3, $4, $5, $6, $7)"),
              values);
  else
    conn.exec(QStringLiteral("UPDATE employee_leave SET lcode = $1, half = $2, intime = $3, outtime = $4 WHERE rowpos = $5"),
              {values[3], values[4], values[5], values[6], found.value(0, 0)});
  tx.commit();
}

QMap<QString, double> days_by_code(db::Connection& conn, int company, const QString& ecode, const QDate& from,
                                   const QDate& to)
{
  const db::Result r = conn.exec(
    QStringLiteral("SELECT upper(trim(lcode)), SUM(CASE WHEN COALESCE(half, 0) IN (1, 2) THEN 0.5 ELSE 1 END) "
                   "FROM employee_leave WHERE company = $1 AND upper(ecode) = $2 AND mth BETWEEN $3::date AND $4::date "
                   "GROUP BY 1"),
    {Value(company), Value(normal_code(ecode)), Value(from), Value(to)});
  QMap<QString, double> days;
  for (int row = 0; row < r.rows(); ++row)
    days.insert(r.text(row, 0), r.value(row, 1).toDouble());
  return days;
}
