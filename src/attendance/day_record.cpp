/*
 * Reads and writes the day rows of employee_leave. Typed times pass through one normaliser, so the
 * writers that take a time and the minute arithmetic work on the same fixed text, and rows loaded
 * as records are evened out on the way in. The writers first take the locks of the employee's
 * months and only then look at the rows. save_day runs a transaction of its own, while
 * write_marks, delete_days and lock_employee_months work inside the caller's.
 */
#include "attendance/day_record.h"

#include "db/advisory_locks.h"
#include "employees/employee.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <stdexcept>

// Blanks around the mark don't count. A partly filled field such as "9_:__" is not empty here and
// goes on to be parsed by normal_time.
bool is_empty_time(const QString& time)
{
  const QString t = time.trimmed();
  return t.isEmpty() || t == kNoTime;
}

std::optional<QString> time_text(int hours, int minutes)
{
  // The clock ends at 23:59, so 24:00 gives nothing.
  if (hours < 0 || hours > 23 || minutes < 0 || minutes > 59)
    return std::nullopt;
  // Both numbers are padded to two digits, 9 and 5 giving "09:05"; minutes_of_day cuts the text by
  // position and needs that fixed width.
  return QStringLiteral("%1:%2").arg(hours, 2, 10, QLatin1Char('0')).arg(minutes, 2, 10, QLatin1Char('0'));
}

std::optional<QString> normal_time(const QString& typed)
{
  // This has to come before the underscores are dropped: "__:__" would shrink to ":", which
  // neither pattern accepts, and an unbooked time would be taken for a bad one.
  if (is_empty_time(typed))
    return kNoTime;
  // Either the hours or the minutes may be missing, not both.
  static const QRegularExpression separated(QStringLiteral("^(?=.*\\d)(\\d{0,2})[:.](\\d{0,2})$"));
  // Without a separator all four digits are needed: "0905" is read as 9 and 5, while "905" fits
  // neither pattern and gives nothing.
  static const QRegularExpression packed(QStringLiteral("^(\\d{2})(\\d{2})$"));
  // The time field shows unfilled places as "_": they count for nothing, so that "9_:__" is 09:00
  // and "__:30" is 00:30.
  const QString t = QString(typed).remove(u'_').trimmed();
  QRegularExpressionMatch m = separated.match(t);
  if (!m.hasMatch())
    m = packed.match(t);
  if (!m.hasMatch())
    return std::nullopt;
  // An empty capture converts to 0, which is how ":30" becomes "00:30". The patterns check only
  // the shape, so "25:10" gets this far and is refused by time_text.
  return time_text(m.captured(1).toInt(), m.captured(2).toInt());
}

std::optional<int> minutes_of_day(const QString& time)
{
  // Normalising first makes the cuts below hold for any accepted spelling: "9:5" becomes "09:05",
  // then 9 * 60 + 5 = 545. Text that is no time gives nothing, just as an unbooked time does.
  const std::optional<QString> t = normal_time(time);
  if (!t || *t == kNoTime)
    return std::nullopt;
  return t->left(2).toInt() * 60 + t->mid(3, 2).toInt();
}

DayPart part_for_times(const QString& intime, const QString& outtime)
{
  const bool in = !is_empty_time(intime);
  const bool out = !is_empty_time(outtime);
  if (in && !out)
    return DayPart::FirstHalf;
  if (out && !in)
    return DayPart::SecondHalf;
  // Reached with both times booked and also with neither, so a day without times counts as whole.
  return DayPart::Whole;
}

double day_weight(DayPart part)
{
  return part == DayPart::Whole ? 1.0 : 0.5;
}

bool is_weekly_off(const QDate& day, const QString& wdoff)
{
  const QString digit = QString::number(day.dayOfWeek() % 7); // Qt counts Monday 1 to Sunday 7
  // "0+6" gives "0" and "6", each compared as a whole after trimming. An empty WDOFF leaves no
  // parts, and then no day is off.
  const QStringList days = wdoff.split(u'+', Qt::SkipEmptyParts);
  for (const QString& d : days)
    if (d.trimmed() == digit)
      return true;
  return false;
}

const db::RecordMap<DayRecord>& day_record_map()
{
  // Built on the first call and shared afterwards. The column mth holds the full date of the day,
  // not just its month.
  static const db::RecordMap<DayRecord> map = db::RecordMap<DayRecord>(QStringLiteral("employee_leave"))
    .key("rowpos", &DayRecord::rowpos)
    .column("company", &DayRecord::company)
    .column("ecode", &DayRecord::ecode)
    .column("mth", &DayRecord::day)
    .column("lcode", &DayRecord::lcode)
    .column("half", &DayRecord::half)
    .column("intime", &DayRecord::intime)
    .column("outtime", &DayRecord::outtime);
  return map;
}

namespace {

// Readers take an empty time as not booked and any HALF but 1 and 2 as the whole day.
DayRecord read_as_kept(DayRecord d)
{
  if (is_empty_time(d.intime))
    d.intime = kNoTime;
  if (is_empty_time(d.outtime))
    d.outtime = kNoTime;
  // The number comes from the table and may be none of the three values of DayPart; whatever is
  // not a half is made Whole, so callers can compare without a further check.
  if (d.half != DayPart::FirstHalf && d.half != DayPart::SecondHalf)
    d.half = DayPart::Whole;
  // Only the blanks go; the case stays as stored, unlike in save_day, which also writes the code
  // in upper case.
  d.lcode = d.lcode.trimmed();
  return d;
}

QString stored_time(const QString& time)
{
  const std::optional<QString> t = normal_time(time);
  if (!t)
    throw std::invalid_argument(QStringLiteral("%1 is no time of day").arg(time).toStdString());
  return *t;
}

// The engine's lock of each employee-month that the days touch.
void lock_months(db::Connection& conn, int company, const QString& ecode, const QList<QDate>& days)
{
  // Each day is reduced to the first of its month, so 3 and 17 March ask for the same lock. The
  // set is filled completely before anything is taken.
  db::LockSet locks;
  for (const QDate& d : days)
    locks.add(db::employee_month_lock(company, ecode, QDate(d.year(), d.month(), 1)));
  locks.take(conn);
}

const char* time_update(MarkTimes times)
{
  // The result is an SQL expression in which %1 stands for the column name; write_marks fills it
  // in once for intime and once for outtime.
  switch (times) {
  case MarkTimes::Keep: return "d.%1";
  case MarkTimes::Clear: return "'__:__'";
  // A time of blanks counts as empty too. Any other text stays exactly as stored, without being
  // normalised.
  case MarkTimes::FillEmpty: return "CASE WHEN COALESCE(trim(d.%1), '') = '' THEN '__:__' ELSE d.%1 END";
  }
  return "d.%1";
}

} // namespace

std::optional<DayRecord> load_day(db::Connection& conn, int company, const QString& ecode, const QDate& day)
{
  // Should a day have several rows, the lowest rowpos is the one shown, and save_day picks its row
  // by the same order.
  const QList<DayRecord> rows = day_record_map().select(
    conn, QStringLiteral("company = $1 AND ecode = $2 AND mth = $3::date ORDER BY rowpos LIMIT 1"),
    {Value(company), Value(normal_code(ecode)), Value(day)});
  if (rows.isEmpty())
    return std::nullopt;
  return read_as_kept(rows.first());
}

QMap<QDate, DayRecord> load_days(db::Connection& conn, int company, const QString& ecode, const QDate& from,
                                 const QDate& to)
{
  const QList<DayRecord> rows = day_record_map().select(
    conn, QStringLiteral("company = $1 AND ecode = $2 AND mth BETWEEN $3::date AND $4::date ORDER BY mth, rowpos"),
    {Value(company), Value(normal_code(ecode)), Value(from), Value(to)});
  QMap<QDate, DayRecord> days;
  // The rows come by day and then rowpos, so the first one met is the one load_day would return.
  // Without the test, insert would replace it with a later row.
  for (const DayRecord& r : rows)
    if (!days.contains(r.day))
      days.insert(r.day, read_as_kept(r));
  return days;
}

void save_day(db::Connection& conn, const DayRecord& record, const AuditStamp& stamp)
{
  DayRecord row = record;
  row.ecode = normal_code(record.ecode);
  row.lcode = record.lcode.trimmed().toUpper();
  // The times are converted before the transaction opens, so a bad one throws with no lock taken
  // and nothing written.
  row.intime = stored_time(record.intime);
  row.outtime = stored_time(record.outtime);
  db::Transaction tx(conn);
  // The lock comes before the search: two saves of the same new day could otherwise both find no
  // row and both add one.
  lock_months(conn, row.company, row.ecode, {row.day});
  const db::Result found = conn.exec(QStringLiteral("SELECT rowpos FROM employee_leave WHERE company = $1 AND "
                                                    "ecode = $2 AND mth = $3::date ORDER BY rowpos LIMIT 1"),
                                     {Value(row.company), Value(row.ecode), Value(row.day)});
  if (found.rows() == 0) {
    day_record_map().insert(conn, row, audit_columns(), audit_values(stamp));
  } else {
    // The rowpos found here replaces whatever the caller's record carried, so the update goes to
    // the row that belongs to this day.
    row.rowpos = static_cast<int>(found.value(0, 0).toInt());
    day_record_map().update(conn, row, audit_columns(), audit_values(stamp));
  }
  tx.commit();
}

QMap<QString, double> days_by_code(db::Connection& conn, int company, const QString& ecode, const QDate& from,
                                   const QDate& to)
{
  // Grouping by the trimmed upper-case code adds "cl" and "CL " together. Two whole days and one
  // half give 2.5; a HALF that is null or not 1 or 2 counts as 1, in line with read_as_kept.
  const db::Result r = conn.exec(
    QStringLiteral("SELECT upper(trim(lcode)), SUM(CASE WHEN COALESCE(half, 0) IN (1, 2) THEN 0.5 ELSE 1 END) "
                   "FROM employee_leave WHERE company = $1 AND ecode = $2 AND mth BETWEEN $3::date AND $4::date "
                   "GROUP BY 1"),
    {Value(company), Value(normal_code(ecode)), Value(from), Value(to)});
  QMap<QString, double> days;
  for (int row = 0; row < r.rows(); ++row)
    days.insert(r.text(row, 0), r.value(row, 1).toDouble());
  return days;
}

void write_marks(db::Connection& conn, int company, const QString& ecode, const QList<DayMark>& marks,
                 MarkTimes times, const AuditStamp& stamp)
{
  // With no marks neither a lock nor a statement is needed; a refused leave application arrives
  // here with an empty list.
  if (marks.isEmpty())
    return;
  const QString code = normal_code(ecode);
  QJsonArray rows;
  QList<QDate> days;
  for (const DayMark& m : marks) {
    // The marks travel as one JSON parameter, so the statements stay the same for any number of
    // days. The keys must match the column names in marks_table below.
    rows.append(QJsonObject{{QStringLiteral("mth"), m.day.toString(Qt::ISODate)},
                            {QStringLiteral("lcode"), m.lcode.trimmed().toUpper()},
                            {QStringLiteral("half"), static_cast<int>(m.half)}});
    days << m.day;
  }
  lock_months(conn, company, code, days);
  QList<Value> params{Value(company), Value(code),
                      Value(QString::fromUtf8(QJsonDocument(rows).toJson(QJsonDocument::Compact)))};
  // The stamp values follow the three above and become $4 to $7, so their order must stay edate,
  // euser, esystem, eversion.
  params += audit_values(stamp);
  const QString marks_table =
    QStringLiteral("json_to_recordset($3::json) AS v (mth date, lcode varchar, half integer)");
  const QString update_time = QString::fromLatin1(time_update(times));
  conn.exec(QStringLiteral("UPDATE employee_leave d SET lcode = v.lcode, half = v.half, intime = %1, outtime = %2, "
                           "edate = $4, euser = $5, esystem = $6, eversion = $7 FROM %3 "
                           "WHERE d.company = $1 AND d.ecode = $2 AND d.mth = v.mth")
              .arg(update_time.arg(QStringLiteral("intime")), update_time.arg(QStringLiteral("outtime")), marks_table),
            params);
  // Under Keep an added row has null times, which the readers turn into "__:__".
  const QString new_time = times == MarkTimes::Keep ? QStringLiteral("NULL") : QStringLiteral("'__:__'");
  // Adds only the days the update found no row for. The marks must name each day once: NOT EXISTS
  // cannot see rows added by the same statement, so a repeated new day would be added twice.
  conn.exec(QStringLiteral("INSERT INTO employee_leave (company, ecode, mth, lcode, half, intime, outtime, edate, euser, "
                           "esystem, eversion) SELECT $1::integer, $2::varchar, v.mth, v.lcode, v.half, %1, %1, "
                           "$4::timestamp, $5::varchar, $6::varchar, $7::varchar FROM %2 "
                           "WHERE NOT EXISTS (SELECT 1 FROM employee_leave d WHERE d.company = $1::integer "
                           "AND d.ecode = $2::varchar AND d.mth = v.mth)")
              .arg(new_time, marks_table),
            params);
}

void lock_employee_months(db::Connection& conn, int company, const QString& ecode, const QDate& from, const QDate& to)
{
  QList<QDate> months;
  // Stepping from the first of the month reaches every month touched: 31 January to 1 March gives
  // January, February and March, whereas steps from the 31st would pass 1 March and miss its
  // month. A `from` in a later month than `to` gives no months.
  for (QDate month(from.year(), from.month(), 1); month <= to; month = month.addMonths(1))
    months << month;
  lock_months(conn, company, normal_code(ecode), months);
}

void delete_days(db::Connection& conn, int company, const QString& ecode, const QList<QDate>& days)
{
  if (days.isEmpty())
    return;
  const QString code = normal_code(ecode);
  lock_months(conn, company, code, days);
  QStringList list;
  for (const QDate& d : days)
    list << d.toString(Qt::ISODate);
  // The days go in as one array literal such as {2024-03-01,2024-03-04}. Every row of a listed day
  // is removed, and a day without a row is no error.
  conn.exec(QStringLiteral("DELETE FROM employee_leave WHERE company = $1 AND ecode = $2 AND mth = ANY ($3::date[])"),
            {Value(company), Value(code), Value(QStringLiteral("{%1}").arg(list.join(u',')))});
}
