#pragma once

#include "db/db_connection.h"
#include "payroll/engine_overtime.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

// An employee's day rows of a month as the server reduces them to what the month's preparation
// reads: for each kind of row (its code, day part and in and out times as stored) the days that
// hold one. A month's rows are a few kinds on thirty days: a batch reads a few rows an employee,
// not one a day, and the program reads each kind's times once. An employee whose month holds two
// rows on a day has each of the month's rows read as a kind of its own, in the order of the rows
// (a second read, for them alone).

// Days of a month as bits: bit d stands for the month's day d + 1.
using MonthDayBits = quint32;

// The bit of `day` in the month beginning on `first`.
inline MonthDayBits day_bit(const QDate& first, const QDate& day)
{
  return MonthDayBits(1) << first.daysTo(day);
}

// The bits of the days from `from` to `to` of the month beginning on `first` (none when `to` is
// before `from`); the days outside the month are left out.
MonthDayBits days_between(const QDate& first, const QDate& from, const QDate& to);

// The days holding a row of one kind, a row a day.
struct DayKind {
  QString lcode; // as stored ("" for none)
  bool half = false;
  MonthDayBits days = 0;
};

struct MonthDays {
  QList<DayKind> kinds;
  // The rows whose in and out times are both booked, in the order of their days and rows.
  QList<TimedDay> timed;

  // The days holding any row.
  MonthDayBits present() const;
};

// The statement that reduces the day rows of the month from `first` to `last` of the employees
// listed: a row per employee and kind, with the days that hold one and how many rows they are.
db::Statement month_days_statement(int company, const QDate& first, const QDate& last, const QStringList& ecodes);
// The same rows one by one, each with its key, for the employees listed.
db::Statement month_day_rows_statement(int company, const QDate& first, const QDate& last, const QStringList& ecodes);

// The rows of either, by employee, added to `days`; but for the employees whose kinds hold more
// rows than days (two rows on a day), which are given back for their rows to be read one by one.
QStringList read_month_days(const db::Result& r, const QDate& first, QHash<QString, MonthDays>& days);
