#pragma once

#include "db/db_connection.h"
#include "db/record_map.h"
#include "common/employee_classes.h"

#include <QDate>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

// What every statutory return reads: the statutory salary head of a month and the employees of
// the company (narrowed by their posting through common/employee_classes.h). Stored head
// formulas are the company's own SQL and run as they stand, as the payroll engine runs them;
// every other value reaches SQL bound.

// A statutory head in force over a whole month ('EPF', 'PF', 'ESI', 'NAPSA', a tax head): its
// name, which is also its column in the salary rows, and its two expressions over the salary rows.
struct StatutoryHead {
  QString description;
  QString calcval;
  QString calcmethod;
};

// The company's first deduction head computed by formula whose name is one of `names` (letter case
// aside), valid from the month's first day and beyond the next month's first day; none when no
// head qualifies or its name is no plain column name.
std::optional<StatutoryHead> statutory_head(db::Connection& conn, int company, const QDate& month,
                                            const QStringList& names);

// First, middle and last name, a missing part as empty, joined by single blanks: two blanks where
// the middle name is missing, as the returns have always printed it.
QString spaced_name(const QString& first, const QString& middle, const QString& last);
// The same with trailing blanks of each part removed: what full_name_sql() gives.
QString trimmed_name(const QString& first, const QString& middle, const QString& last);

// An employee as the statutory returns read the employee record.
struct StatutoryMember {
  int company = 0;
  QString ecode;
  QString initial;
  QString fname;
  QString mname;
  QString lname;
  QString father_name;
  QString pfno;
  double pfpcnt = 0;
  std::optional<QDate> edob;
  std::optional<QDate> edoj;
  std::optional<QDate> edol;
  QString leaving_reason;
  QString edepartment;
  QString ecategory;
  QString egrade;
  QString elevel;
  bool casual = false;
  bool contract_employee = false;
  bool married = false;
  double gratuity_pcnt = 0;
  QString tpin;
  QString otherid;
  QString cphone;
  QString email;
  QString adhar;
  QString bankac;
  QString bankname;
  QString bankcode;
  QString padd1;
  QString padd2;
  QString pcity;
  QString pstate;
  QString ppin;
  QString wdoff;

  QString spaced_name() const { return ::spaced_name(fname, mname, lname); }
  // full_name_sql() of the record.
  QString trimmed_name() const;
  // The trimmed parts without the blank of a missing middle name.
  QString full_name() const;
};

const db::RecordMap<StatutoryMember>& statutory_member_map();

// The order of the employees in the provident fund returns.
enum class MemberOrder { PfNumber, Name, Department };
QString member_order_sql(MemberOrder order);
