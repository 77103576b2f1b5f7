#pragma once

#include "db/db_connection.h"
#include "db/record_map.h"
#include "employees/audit_stamp.h"

#include <QDate>
#include <QList>
#include <QMap>
#include <QString>

#include <optional>

// The day attendance record (EMPLOYEE_LEAVE): one row per company, employee and day with what the
// day was (a leave code, or "WRK", "WDO", "FL", "LOP"), whether the code covers the whole day or
// one half, and the in and out times. Every writer keeps one row per day; writers of this folder
// stamp each row they write (EDATE, EUSER, ESYSTEM, EVERSION) and take the employee-month lock of
// the payroll engine, so that a marking and the engine's completion of the month take turns, and
// so that whoever reads an employee's days under the locks of their months (a leave balance that a
// decision rests on) reads them as they stay until it has decided.

// The mark of a time that is not booked.
inline const QString kNoTime = QStringLiteral("__:__");

// What HALF says: the whole day, or the first or second half carrying the code.
enum class DayPart { Whole = 0, FirstHalf = 1, SecondHalf = 2 };

// True for a time that is not booked: Null (empty text), blanks or "__:__".
bool is_empty_time(const QString& time);

// A time as the record keeps it, "HH:MM" on a 24-hour clock (9 hours 5 minutes is "09:05");
// nothing for hours or minutes out of range.
std::optional<QString> time_text(int hours, int minutes);

// A typed time made "HH:MM" ("9:5", "09:05", "0905", or the time field's "9_:5_" whose unfilled
// places count for nothing, hours or minutes left unfilled too: "9_:__" is "09:00", "__:30" is
// "00:30"); an empty time becomes "__:__"; nothing when the text is no time of day.
std::optional<QString> normal_time(const QString& typed);

// The minutes of the day of a time "HH:MM"; nothing for a time not booked.
std::optional<int> minutes_of_day(const QString& time);

// The day part of a row written from booked times: both times whole day, only the in time the
// first half, only the out time the second half.
DayPart part_for_times(const QString& intime, const QString& outtime);

// What a row counts of its code: a whole day, or half a day for either half.
double day_weight(DayPart part);

// True when the day's weekday (Sunday 0 to Saturday 6) is one of the digits of WDOFF ("0+6").
bool is_weekly_off(const QDate& day, const QString& wdoff);

struct DayRecord {
  int company = 0;
  QString ecode;
  QDate day;
  QString lcode;
  DayPart half = DayPart::Whole;
  QString intime = kNoTime;
  QString outtime = kNoTime;
  int rowpos = 0;
};

// The table's columns, described once.
const db::RecordMap<DayRecord>& day_record_map();

// The row of the day, if any (a missing HALF as the whole day, missing times as "__:__").
std::optional<DayRecord> load_day(db::Connection& conn, int company, const QString& ecode, const QDate& day);

// The employee's rows from `from` to `to`, by day (the first row of a day when there are more).
QMap<QDate, DayRecord> load_days(db::Connection& conn, int company, const QString& ecode, const QDate& from,
                                 const QDate& to);

// Writes the day: the existing row of the day is changed, a row is added only when there is none.
// Times are kept in their fixed form; a time that is no time of day throws std::invalid_argument.
void save_day(db::Connection& conn, const DayRecord& record, const AuditStamp& stamp);

// The days of each code (upper case) of the employee's rows from `from` to `to`, halves as 0.5.
QMap<QString, double> days_by_code(db::Connection& conn, int company, const QString& ecode, const QDate& from,
                                   const QDate& to);

// One day's new code and day part, as the markings write them.
struct DayMark {
  QDate day;
  QString lcode;
  DayPart half = DayPart::Whole;
  bool operator==(const DayMark&) const = default;
};

// What a marking does with the in and out times of the days it writes.
enum class MarkTimes {
  Keep,      // times stay; a row added has none
  Clear,     // both become "__:__"
  FillEmpty, // a missing or empty time becomes "__:__"
};

// Takes the employee-month locks of the months from that of `from` to that of `to`, until the
// caller's transaction ends. Every taker of an employee's months takes them in one statement, in
// the lock set's one order, so that two taking several months of one employee never wait for each
// other crosswise.
void lock_employee_months(db::Connection& conn, int company, const QString& ecode, const QDate& from, const QDate& to);

// Writes the employee's marks in the caller's transaction: each day's row is changed, a row is
// added for a day that has none. Takes the employee-month locks of the months marked first.
void write_marks(db::Connection& conn, int company, const QString& ecode, const QList<DayMark>& marks,
                 MarkTimes times, const AuditStamp& stamp);

// Removes the employee's rows of the days, in the caller's transaction, under the same locks.
void delete_days(db::Connection& conn, int company, const QString& ecode, const QList<QDate>& days);
