#pragma once

#include "db/db_connection.h"
#include "payroll/leave_definition.h"

#include <QDate>
#include <QString>

#include <optional>

// An employee's balance of a leave type, computed afresh whenever it is shown; nothing of it is
// stored. The entitlement rows (EMPLOYEE_LEAVE_MASTER, whatever their kind) are summed by ranges
// of their month, the days taken are counted from the day attendance record, halves as 0.5.
//
// The opening, the entitlement and the days taken are all reckoned over one leave year: the
// financial year that holds the work date (a company whose year runs from January resets leave by
// the calendar year). Counting the entitlement and the days taken from 1 January while the opening
// stops at the start of a financial year that began in April would leave the accruals and the
// leave of April to December out of every figure from January on.
struct LeaveBalance {
  double opening = 0;  // carried into the leave year (only when the type is not reset)
  double entitled = 0; // from the first day of the leave year to the end of the work month
  double availed = 0;  // days taken in the same range
  double balance = 0;  // opening + entitled - availed
  bool carried = false; // the opening is a carried balance, not the 0 of a reset type
};

// The first day of the leave year that holds the work date: the first day of the month in which
// the financial year (`year_from`) begins, in the work date's year or the year before.
QDate leave_year_start(const QDate& work_date, const QDate& year_from);

// Two decimals, a half going to the even digit, as every figure of the balance is shown.
double round_balance(double value);

// The figures of the type for the employee at the work date; none for a time leave or a type that
// does not accumulate. `year_from` is the first day of a financial year of the company: its month
// is the month the leave year begins in.
std::optional<LeaveBalance> leave_balance(db::Connection& conn, int company, const QString& ecode,
                                          const LeaveDefinition& type, const QDate& work_date, const QDate& year_from);
