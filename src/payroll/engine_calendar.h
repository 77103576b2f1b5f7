#pragma once

#include "payroll/engine_days.h"
#include "payroll/engine_month.h"
#include "payroll/engine_sql.h"

#include <QDate>
#include <QList>
#include <QMap>
#include <QString>

#include <optional>
#include <vector>

// The day calendar of an employee-month: every day gets a row, days outside the employee's
// service are loss of pay, and the rows are counted into the leave-day columns.

struct CalendarInput {
  MonthFrame month;
  QDate salfrm;
  QDate salto;
  std::optional<QDate> edoj;
  std::optional<QDate> edol;
  QString wdoff; // weekday digits, 0 Sunday to 6 Saturday
};

struct CalendarChange {
  QList<QPair<QDate, QDate>> deleted; // day ranges whose rows are removed
  QList<DayRow> added;
  MonthDayBits kept = 0; // the days whose rows stay: every day but those of the ranges removed
};

// True when the day's weekday digit occurs in WDOFF.
bool weekly_off(const QDate& day, const QString& wdoff);

// Rows for the days from `from` to `to` that have none: "WDO" on weekly days off, else "LOP",
// whole days, both times "__:__".
QList<DayRow> missing_days(const QList<DayRow>& existing, const QDate& from, const QDate& to, const QString& wdoff);

// The period's missing days of the month whose rows are on the days `present`; before the
// joining date and after the leaving date the rows go and the days outside the paid period become
// "LOP" where they have no row.
CalendarChange complete_calendar(const CalendarInput& in, MonthDayBits present);

// Days per leave code (lower case) of the rows of `days` on the days `counted` and of the rows
// `added` on them: a whole-day row counts 1, a half-day row 0.5 and adds half a worked day to "wrk".
QMap<QString, double> count_days(const QDate& first, const MonthDays& days, const QList<DayRow>& added,
                                 MonthDayBits counted);

// Removes the employee's day rows of the range.
Statement delete_days(int company, const QString& ecode, const QDate& from, const QDate& to);
// Adds the rows, each only when its day has none by then.
Statement insert_days(int company, const QString& ecode, const QList<DayRow>& rows);

// The day rows to add for each of several employees.
struct EmployeeDays {
  QString ecode;
  QList<DayRow> rows;
};

// Adds the employees' rows in their order as `insert_days` adds each one's, thousands to a
// statement.
std::vector<Statement> insert_days(int company, const QList<EmployeeDays>& employees);
