#pragma once

#include "db/db_connection.h"
#include "db/record_map.h"
#include "payroll/leave_definition.h"

#include <QDate>
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>

// Statutory leave entitlements (EMPLOYEE_LEAVE_MASTER): per employee and statutory leave code an
// opening row (OPVAL 1), entered once, and one accrual row (OPVAL 0) per month prepared, which the
// payroll engine writes when it prepares the month. Balances are always summed from these rows;
// none is stored.
struct EntitlementRow {
  int rowpos = 0;
  int company = 0;
  QString ecode;
  QDate mth;      // the last day of the row's month
  QString lcode;
  double edays = 0;
  bool opening = false;
};
const db::RecordMap<EntitlementRow>& entitlement_map();

// The statutory types whose validity begins before the work date and ends after it.
QList<LeaveDefinition> statutory_types(db::Connection& conn, int company, const QDate& work_date);

// The employees (code, name) active around the work month that have a salary revision, by name:
// joined by the first day of the month after the work date's (the work month's own first day when
// the work date is a first), not left before the work month's last day.
QList<QPair<QString, QString>> entitlement_employees(db::Connection& conn, int company, const QDate& work_date);

// The employee's opening row of each type, in the order of `types`: the first row found, or a new
// one with 0 days dated the last day of `month`. `month` follows the rows found, so it ends on the
// month of the last type that already had a row. Waits for the employee's pay lock (a month being
// worked out, another show or update), under which it reads and writes in one transaction.
QList<EntitlementRow> show_openings(db::Connection& conn, int company, const QString& ecode,
                                    const QList<LeaveDefinition>& types, QDate& month);

// Dates every opening row of the employee's types the last day of `month` and writes the days of
// each code given; types without an opening row are passed over.
void update_openings(db::Connection& conn, int company, const QString& ecode, const QList<LeaveDefinition>& types,
                     const QDate& month, const QMap<QString, double>& days);
