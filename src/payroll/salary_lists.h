#pragma once

#include "db/db_connection.h"
#include "payroll/leave_definition.h"
#include "payroll/salary_head.h"
#include "payroll/salary_row.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The company's salary heads and leave types of a month as the salary row knows them, the paid
// days of a row, and select lists over the head and leave columns for the salary documents. A head
// or leave type without a column of exactly its name (letter case aside: the server folds names)
// is never listed, so a list can always address the salary row; lists come in the salary table's
// column order.

// Filters of the head list; an empty optional does not filter.
struct HeadFilter {
  std::optional<bool> variable;
  std::optional<bool> fix;
  std::optional<bool> ded_lop;
  std::optional<bool> arrear_payable;
};

// The heads in force for the whole month of `date` whose type is in `types` or whose nature is in
// `natures` ("A,B,C" and "Loan" as lists), narrowed by the filter.
QList<SalaryHead> LOAD_SALARY_STRUCTURE(db::Connection& conn, int company, const QDate& date,
                                        const QStringList& types, const HeadFilter& filter = {},
                                        const QStringList& natures = {});

// Filters of the leave list.
struct LeaveFilter {
  std::optional<bool> ask_time;
  std::optional<bool> half;
  std::optional<bool> ded_sal;
  std::optional<bool> statutory;
  std::optional<bool> accumulate;
};

// The leave types in force for the whole month of `date`, narrowed by the filter.
QList<LeaveDefinition> LOAD_LEAVE_DEFINITIONS(db::Connection& conn, int company, const QDate& date,
                                              const LeaveFilter& filter = {});

// The text arrays windows pass around: 15 fields per head, 14 per leave type; an empty list gives
// one entry of empty fields.
QList<QStringList> head_list_fields(const QList<SalaryHead>& heads);
QList<QStringList> leave_list_fields(const QList<LeaveDefinition>& types);

// The days recorded in the row's leave-code columns (by description with `by_description`), each
// code counted once whatever the number of its periods; "LOP" and "WDO" left out when asked.
double TOTAL_LEAVE_DAYS(db::Connection& conn, int company, const SalaryRow& row, bool without_wdo, bool without_lop,
                        bool by_description = false);

// "SUM(CL) AS "Casual Leave",..." over the company's leave columns in sequence order, named by the
// description in mode "D", by the code otherwise; empty when there is none.
QString LEAVE_COLUMNS_SQL(db::Connection& conn, int company, const QString& mode);

// Sums of the head columns of the listed types (A, B, C and D when empty), in type and sequence
// order: for fixed heads other than deductions first the full-month column. Mode "D" names them
// "Actual", "Paid" or "Deducted" and the print name; other modes by the column names.
QString SALARY_COLUMNS_SQL(db::Connection& conn, int company, const QStringList& types, const QString& mode);

// The names of the list that are columns of the salary rows, in the table's column order (lower case).
QStringList SALARY_ROW_COLUMNS(db::Connection& conn, const QStringList& names);
