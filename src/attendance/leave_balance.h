#pragma once

#include "db/db_connection.h"
#include "payroll/leave_definition.h"

#include <QDate>
#include <QString>

#include <optional>

// An employee's balance of a leave type, computed afresh whenever it is shown; nothing of it is
// stored. The entitlement rows (EMPLOYEE_LEAVE_MASTER, whatever their kind) are summed by ranges
// of their month, the days taken are counted from the day attendance record, halves as 0.5.
struct LeaveBalance {
  double opening = 0;  // carried into the financial year (only when the type is not reset)
  double entitled = 0; // from 1 January of the work date's year to the end of the work month
  double availed = 0;  // days taken in the same range
  double balance = 0;  // opening + entitled - availed
  bool carried = false; // the opening is a carried balance, not the 0 of a reset type
};

// Two decimals, a half going to the even digit, as every figure of the balance is shown.
double round_balance(double value);

// The figures of the type for the employee at the work date; none for a time leave or a type that
// does not accumulate. `year_from` is the first day of the financial year: the balance carried
// over sums the rows before the first day of its month.
std::optional<LeaveBalance> leave_balance(db::Connection& conn, int company, const QString& ecode,
                                          const LeaveDefinition& type, const QDate& work_date, const QDate& year_from);
