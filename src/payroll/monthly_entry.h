#pragma once

#include "payroll/engine_month.h"
#include "payroll/leave_definition.h"
#include "payroll/salary_head.h"

#include <QDate>
#include <QList>
#include <QMap>
#include <QString>

#include <optional>

struct AppContext;

// The month's variable data of an employee, keyed before the salary run: the amounts of the keyed
// heads (neither fixed nor formula) and, where leave is kept as monthly totals, the days of each
// leave type in the regular salary row of the month.

// The loss-of-pay days always fill the month: the days of every other leave type subtracted from
// the month's days. Days count in half days, exactly; a value is taken to the nearest half day.
// The days the month does not pay (`unpaid`: outside the employee's service, or without a salary
// revision) are loss of pay: the other types' days never take them, so that the loss of pay keyed
// holds them and the days absent besides, and means that whoever reads it.
struct LossOfPay {
  QString refusal;            // "Total Days can not be more than 30": the other days exceed the month
  std::optional<double> lop;  // the loss-of-pay field's new value; none when it stays as it is
};
// `days` are the leave fields in their order, `lop_index` that of "LOP" (-1 when there is none:
// then only the refusals apply, to the whole).
LossOfPay loss_of_pay_rule(const QList<double>& days, int lop_index, int days_in_month, const UnpaidDays& unpaid = {});

// The grid of the window: every employee who joined by the month's end and had not left before its
// first day, casual workers included, by name, with the regular row's leave days (the leave list
// empty where attendance is kept by the day) and keyed heads. Codes and heads that are not plain
// column names are left out.
struct MonthlyEntrySource {
  QString sql;
  QList<Value> params;
};
MonthlyEntrySource monthly_entry_source(int company, const QDate& month, const QList<LeaveDefinition>& leave,
                                        const QList<SalaryHead>& heads);

// The days of the employee's month of `month` that it does not pay, as the employee's dates and
// revisions stand now.
UnpaidDays month_unpaid_days(AppContext& ctx, const QString& ecode, const QDate& month);

// The values the fields show for the employee's month: leave days by code and head amounts by
// name as they were keyed (Null as 0, two decimals), and the days the month does not pay. Where no leave day is
// recorded the first leave type shows the days the month pays, and loss of pay the rest. None when
// the month has no regular row.
struct EmployeeMonth {
  QMap<QString, double> leave;
  QMap<QString, double> heads;
  UnpaidDays unpaid;
};
std::optional<EmployeeMonth> employee_month(AppContext& ctx, const QString& ecode, const QDate& month,
                                            const QList<LeaveDefinition>& leave, const QList<SalaryHead>& heads);

// Writes the keyed values into the regular row of the employee's month (added when missing): the
// whole month as the paid period, the audit stamp (by which the database marks the month for
// computing: schema/salary_month_marks.h), the leave days (none given where attendance is kept by
// the day) and the heads, an empty one as Null. The employee is named by the caller, never taken
// from what a window shows. One transaction, under the month's lock; a paid month (posted to the
// ledger or not), and leave days whose other types take days the month does not pay (as the
// employee's dates and revisions stand then), are refused with nothing written, and the refusal
// comes back. The figures keyed are also kept as keyed (KEYED_AMOUNTS). A database failure throws
// db::Error after the rollback.
QString save_employee_month(AppContext& ctx, const QString& ecode, const QDate& month,
                            const QMap<QString, double>& leave, const QMap<QString, std::optional<double>>& heads);
