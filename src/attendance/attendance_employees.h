#pragma once

#include "db/db_connection.h"

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

// The employees the attendance and leave windows list: those in service during the work month
// (joined by its last day, not left before its first), by name.

// An employee's name as the lists show it: first, middle and last name trimmed and joined by
// blanks, so that an employee without a middle name shows two blanks and is listed all the same.
QString employee_name_sql(const QString& alias);

struct ListedEmployee {
  QString ecode;
  QString name;
  QString designation;
  QString department;
  QString category;
  QString wdoff;
  std::optional<QDate> joined;
  std::optional<QDate> left;
};

enum class TimeSheets {
  All,     // every employee of the month
  OfUser,  // only those of the time sheets the user may mark, when the user has any
};

// The employees of the work month. With TimeSheets::OfUser, a user who has rows in
// SECURITY_PAY_TS (whatever their company) sees only the employees of those time sheets.
QList<ListedEmployee> month_employees(db::Connection& conn, int company, const QDate& work_date,
                                      TimeSheets sheets = TimeSheets::All, const QString& user = {});

// The listed employee of the code (without regard to letter case), if listed.
const ListedEmployee* find_listed(const QList<ListedEmployee>& list, const QString& ecode);

// "Attendence for the Month of  March-2024": the heading of the attendance windows, the month
// named in English whatever the locale.
QString attendance_heading(const QDate& work_date);
