#pragma once

#include "payroll/loan_records.h"

#include <QDate>
#include <QString>

struct AppContext;

// The loans' recovery as the payroll engine works it out, for the loan window and the status
// report: both bring RECOVERED_AMOUNT up to date before they show it.

// The day the engine is asked about to get the instalment of today's month: the last day of the
// month before.
QDate recovery_date(const QDate& today);

// True when loans of the field are deducted from the salary: not a grant, and a salary column.
bool recovered_through_salary(AppContext& ctx, const QString& field);

// The month's instalment of the employee's approved loans of the field, with their
// RECOVERED_AMOUNT rewritten; the numbers of the loans with a balance are appended to `loans`.
// Nothing for grants and for a field that is no salary column (such loans cannot be deducted).
double refresh_recovery(AppContext& ctx, const QString& ecode, const QString& field, const QDate& upto,
                        QString& loans);

// How many of the engine's instalments are still to come on an approved loan: its balance over its
// instalment, a part counting as a whole instalment; 0 when nothing is owed or nothing is deducted.
double outstanding_instalments(double balance, double instalment);
