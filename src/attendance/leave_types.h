#pragma once

#include "db/recordset.h"
#include "employees/audit_stamp.h"
#include "payroll/leave_definition.h"

#include <QList>

struct AppContext;

// Defining and deleting leave types. A leave code is also a column of the monthly salary rows,
// shared by every company of the database: the row and its column change together in one
// transaction on the company connection. Refusals come back with the message to show; database
// failures throw db::Error after the rollback.

// The company's leave types in sequence order, as the leave master lists them.
QList<LeaveDefinition> company_leave_types(db::Connection& conn, int company);

// The same list as the leave master shows it: the shown columns under their captions ("Effective
// From", "Valid Upto", "Sequence", "Leave Description", "Abriviation"), then every column of the row.
Recordset leave_type_list(db::Connection& conn, int company);
inline constexpr int kLeaveListShownColumns = 5;

// The sequence number proposed for a new type: one more than the highest of the whole table.
int next_leave_sequence(db::Connection& conn);

// A statutory type without days per year accrues nothing; the window warns before saving it.
inline bool lacks_days_per_year(const LeaveDefinition& d) { return d.statutory && d.lvperyr == 0; }

// Saves a new type (`type.rowpos` 0) or changes one. The code is upper-cased and must be a plain
// column name of at most five characters, unique in the company, and may not be a column of the
// salary tables unless that column is another company's leave of the same code. The code of a
// saved type never changes. When the sequence number differs from `seq_at_start`, the type that
// held the new number takes the old one. The salary-row column is added when missing.
Outcome save_leave_type(AppContext& ctx, LeaveDefinition& type, int seq_at_start);

// Deletes a type whose column holds no days in any salary row: the row, and the column unless
// another leave type (of any company) still has that code. A type whose column is missing is
// deleted without any column change. Each deletion is audited in the work log first.
Outcome delete_leave_type(AppContext& ctx, int rowpos);
