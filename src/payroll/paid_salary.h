#pragma once

#include "db/db_connection.h"

#include <QDate>
#include <QString>

// Which salaries of a month are paid, and paid and posted: the regular row is marked paid (SPAID),
// and its payment is in the month's posted salary-paid journal (JVSPD, on the pay date, on the
// employee's salary account). A paid month is the record of the money that went out: nothing
// changes it (Monthly Data refuses it, the preparation and the computation leave it as it is,
// recalculation asked or not, the database never marks it for computing, a month not computed is
// never marked paid) and the salary documents read it as it stands. Every other row reaches a
// document only once it is computed (payroll/documented_salary.h).

// The narration of the month's salary-paid lines, by which its journal is told apart.
QString paid_narration(const QDate& month);

// The condition that the salary row `alias` is a regular row paid and posted, with the narration of
// its month's salary-paid lines bound as parameter `narration`.
QString posted_paid_sql(const QString& alias, int narration);

// The statement that marks a salary row paid: $1 the pay date and $2 the book's account (both Null
// to mark it unpaid), $3 the company, $4 the row's key (ROWPOS).
QString paid_mark_sql();

// Why Monthly Data cannot change the employee's month (empty when it can): it is paid, the record
// of the money that went out, and perhaps posted to the ledger as well. Marked unpaid, it can.
QString paid_month_refusal(db::Connection& conn, int company, const QString& ecode, const QDate& month);
