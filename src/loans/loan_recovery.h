#pragma once

#include "payroll/engine_loans.h"

#include <QDate>
#include <QList>
#include <QString>

struct AppContext;

// The loans' recovery as the payroll engine works it out, for the loan window, the receipts and
// the status report: what each loan has been repaid, what the month deducts and what is still
// owed all come from one sharing of the salary column's deductions among the loans.

// The day the engine is asked about to get the instalment of today's month: the last day of the
// month before.
QDate recovery_date(const QDate& today);

// True when loans of the field are deducted from the salary: not a grant, and a salary column.
bool recovered_through_salary(AppContext& ctx, const QString& field);

// The employee's approved loans of the field, in approval order, with what each was repaid before
// `upto`: its cash receipts and, when the field is a salary column, its share of the deductions.
QList<LoanState> loan_repayments(AppContext& ctx, const QString& ecode, const QString& field, const QDate& upto);

// This month's instalment of the employee's approved loans of the field, as the engine would
// deduct it; 0 for grants and for a field that is no salary column. Nothing is written.
double month_instalment(AppContext& ctx, const QString& ecode, const QString& field);

// The same instalment with RECOVERED_AMOUNT of the loans rewritten as the engine writes it; the
// numbers of the loans with a balance are appended to `loans`.
double refresh_recovery(AppContext& ctx, const QString& ecode, const QString& field, const QDate& upto,
                        QString& loans);

// What the employee still owes on the approved loans of the field: their totals less their
// receipts and their shares of the deductions of the salary months before the month of `before`.
double still_owed(AppContext& ctx, const QString& ecode, const QString& field, const QDate& before);

// How many of the engine's instalments are still to come on an approved loan: its balance over its
// instalment, a part counting as a whole instalment; 0 when nothing is owed or nothing is deducted.
double outstanding_instalments(double balance, double instalment);
