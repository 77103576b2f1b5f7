#pragma once

#include "db/db_connection.h"

#include <QDate>
#include <QList>
#include <QPair>
#include <QString>

// How new employees get their codes, and the salary totals of an employee over a period (the
// M.I.S tab of the employee master).

// The company's code settings (PAY_SETUP); a missing row leaves automatic codes off.
struct CodeSettings {
  bool automatic = false;
  QString prefix;
};
CodeSettings code_settings(db::Connection& conn, int company);

// The width of the code field: typed codes are held to it.
inline constexpr int kCodeWidth = 10;
// Casual workers' codes are their identity numbers, held to this width.
inline constexpr int kCasualCodeWidth = 20;

// The next automatic code: the prefix followed by one more than the highest number that follows
// the prefix among the company's codes (regular and casual), compared as a number (QEL10 follows
// QEL9). Codes whose rest is not a whole number of at most ten digits are passed over.
QString next_automatic_code(db::Connection& conn, int company, const QString& prefix);

// Why a typed code cannot be used, or empty when it can. The code is trimmed and upper-cased
// first (`code` gets that form).
QString typed_code_problem(db::Connection& conn, int company, QString& code);

// The message for a code that another employee of the company (regular or casual) holds.
QString code_taken_message(db::Connection& conn, int company, const QString& code);

// How the salary totals are grouped.
enum class TotalsGrouping {
  Whole,               // "Brimvalettad": one row for the period
  BySalaryType,        // "Brimvalettad Salary Type"
  Monthly,             // "Monthly"
  MonthlyBySalaryType, // "Monthly Salary Type"
};

// The totals query over the employee's salary rows from the first day of `from`'s month to the last
// day of `to`'s month: "Month" and "Salary Type" first, then the given select items (sums of the
// leave and head columns). The company, code and period are bound as $1 to $4 (see totals_params).
// Without any item the query still runs and shows the two leading columns.
QString salary_totals_sql(TotalsGrouping grouping, const QString& leave_items, const QString& head_items);
QList<Value> salary_totals_params(int company, const QString& code, const QDate& from, const QDate& to);

// The period the totals open with: 1 January of the year before the financial year's start (the
// year of start less 365 days) to the last day of the current month.
QPair<QDate, QDate> default_totals_period(const QDate& year_from, const QDate& today);
