#pragma once

#include "db/db_connection.h"

#include <QDate>
#include <QList>
#include <QString>

// What the employee windows need to know of the salary heads and leave types, which the payroll
// owns: the revision window's amount boxes and the master's salary totals. The payroll sits above
// the employee records, so the program hands its answers in through this interface when it
// starts (src/app), and tests give a double or the payroll's own.

// A head whose amount a salary revision fixes.
struct FixedHead {
  QString type;       // "A" basic, "B" allowance, "C" reimbursement, "D" deduction, "E" perk
  QString column;     // the head's column in the revision table (its DESCRIPTION)
  QString print_name; // its caption
};

class SalaryHeadLists {
public:
  virtual ~SalaryHeadLists() = default;
  // The fixed heads of the types A to E in force for the whole month of `work_date` that are
  // columns of the salary rows, in type and sequence order.
  virtual QList<FixedHead> fixed_heads(db::Connection& conn, int company, const QDate& work_date) const = 0;
  // Select items over the salary rows for the totals: one sum per leave type named by its
  // description, and the sums of the heads of the types A to D named "Actual ...", "Paid ..." or
  // "Deducted ..." and the print name. Either may be empty.
  virtual QString leave_total_items(db::Connection& conn, int company) const = 0;
  virtual QString head_total_items(db::Connection& conn, int company) const = 0;
};
