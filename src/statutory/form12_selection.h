#pragma once

#include "db/db_connection.h"
#include "statutory/statutory_rows.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// What the two factory attendance registers (Forms 12 and 4) share: the month list, the employees
// of the month and their day rows. The four selection boxes hold the posting lists in code order,
// every entry kept (read_class_lists).

// "Jan-2025" ... "Dec-2025": the months of the work date's calendar year.
QStringList register_month_entries(const QDate& work_date);
QString register_month_entry(const QDate& month);
// The first day of the month an entry names ("Mar-2025", month letters in any case); nothing for a
// text of another form.
std::optional<QDate> register_month(const QString& entry);

enum class RegisterOrder { Code, Department, Name };

struct RegisterSelection {
  int company = 0;
  QDate month;          // the month's first day
  ClassFilter filter; // the text of each selection box that is not empty
  RegisterOrder order = RegisterOrder::Code;
};

struct RegisterEmployee {
  QString ecode;
  QString name;
  QString department;
  QString father;
  double pfpcnt = 0;
  QString wdoff;        // weekly days off, weekday digits
};

// The employees in service at some time in the month (casual workers too), in the chosen order.
QList<RegisterEmployee> register_employees(db::Connection& conn, const RegisterSelection& selection);

// One day of an employee as the registers print it.
struct RegisterDay {
  QString lcode;
  int half = 0;         // 0 the whole day, 1 the first half, 2 the second half
  QString intime;
  QString outtime;
  bool recorded = true; // false for a day without a row
};

// The month's day rows of every employee of the company, read at once: by upper-case code, then
// by day (the first row of a day).
using RegisterDays = QHash<QString, QHash<QDate, RegisterDay>>;
RegisterDays register_days(db::Connection& conn, int company, const QDate& month);

// The employee's day. A day without a row reads as the row the salary preparation writes for it:
// "WDO" on the employee's weekly days off, "LOP" otherwise, the whole day, no times; `recorded`
// tells it apart (Form 12 prints such a day as present).
RegisterDay register_day(const RegisterDays& days, const RegisterEmployee& employee, const QDate& day);
