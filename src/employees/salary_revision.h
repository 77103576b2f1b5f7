#pragma once

#include "db/db_connection.h"
#include "db/record_map.h"
#include "employees/audit_stamp.h"
#include "employees/open_end.h"

#include <QDate>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

struct AppContext;

// One salary revision of an employee (EMPLOYEE_CHANGE): from CHGDATE to WET, an amount per salary
// head (one column per head, after the fixed columns) and the posting of the period.
struct SalaryRevision {
  int rowpos = 0;
  int company = 0;
  QString ecode;
  QDate chgdate;
  QDate wet = kOpenEndDate;
  QString egrade;
  QString elevel;
  QString elocation;
  QString edepartment;
  QString edesignation;
  QString ecategory;
  QString remarks;
  // Head column (lower case) to amount; a head added after the revision was saved holds Null.
  QMap<QString, std::optional<double>> amounts;

  // The amount of a head, Null counting as 0.
  double amount(const QString& head) const;
};
const db::RecordMap<SalaryRevision>& revision_map();

// The head columns of the revision table: every column after the fixed ones, in column order.
QStringList revision_head_columns(db::Connection& conn);

// The revisions of the rows of a "SELECT * FROM employee_change" result, with the amounts of `heads`.
QList<SalaryRevision> revisions_from(const db::Result& r, const QStringList& heads);

// The employee's revisions, the current (latest CHGDATE) first.
QList<SalaryRevision> revisions_of(db::Connection& conn, int company, const QString& ecode);
// The revisions in the same order for the change window's list ($1 the company, $2 the employee
// code as normal_code() gives it): the postings under their captions, and the row's ROWPOS.
QString revision_list_sql();

// The revision in force on a day: CHGDATE on or before it, WET on or after it, the latest CHGDATE
// when several qualify.
std::optional<SalaryRevision> revision_in_force(db::Connection& conn, int company, const QString& ecode,
                                                const QDate& day);

// Adds a revision in one transaction: the current revision is closed the day before the new
// CHGDATE, the new one is inserted with its amounts and its posting is written into the employee
// record. The heads given are those the window wrote: one given without an amount was left empty
// and is stored as 0; heads not given stay Null. The category is the employee record's, whatever
// the revision holds. Refused when the employee is unknown, CHGDATE lies before the joining date,
// WET before CHGDATE, or an amount names no head column or is not a number. A new revision must also
// begin after the current one: closing the current revision the day before an earlier or equal
// date would leave it ending before it begins.
Outcome add_revision(db::Connection& conn, const SalaryRevision& revision, const AuditStamp& stamp);

// Changes the current revision (the one whose ROWPOS the revision carries) in one transaction: its
// dates, posting, remark and the amounts given, and the posting of the employee record. The rules
// of add_revision hold, measured against the revision before it; a history record is refused with
// "Can not Edit History Record".
Outcome edit_revision(db::Connection& conn, const SalaryRevision& revision, const AuditStamp& stamp);

// Deletes the employee's current revision after writing the work-log row that names it. The
// revision before it keeps its end date. Refused with "Can not Delete History Record" for any
// other row.
Outcome delete_revision(AppContext& ctx, const QString& ecode, int rowpos);
