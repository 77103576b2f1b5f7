#pragma once

#include "db/db_connection.h"
#include "db/record_map.h"
#include "employees/audit_stamp.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

struct AppContext;

// The two lists kept per employee beside the employee record: qualifications
// (EMPLOYEE_QUALIFICATION) and family members (EMPLOYEE_FAMILY_DETAIL), each member possibly the
// employee's nominee. Rows are found by ROWPOS within the signed-in company only.

struct Qualification {
  int rowpos = 0;
  int company = 0;
  QString ecode;
  QString qualification; // an entry of lookup list "Q", in capitals
  QDate passingdate;     // month and year
  QString institution;   // in capitals
};
const db::RecordMap<Qualification>& qualification_map();

struct FamilyMember {
  int rowpos = 0;
  int company = 0;
  QString ecode;
  QString name;
  QDate dob;             // month and year
  QString sex;           // an entry of family_sexes()
  QString relationship;  // an entry of family_relationships()
  bool nominee = false;
};

// The table's columns, described once.
const db::RecordMap<FamilyMember>& family_map();

const QStringList& family_sexes();
const QStringList& family_relationships();

// The employee's qualifications, newest first.
QList<Qualification> qualifications_of(db::Connection& conn, int company, const QString& ecode);
// The same rows for the window's list ($1 the company, $2 the employee code as normal_code() gives
// it): the shown columns under their captions, then the row's keys and stamps.
QString qualification_list_sql();
// The institutions already entered, for the institution list.
QStringList institutions(db::Connection& conn);
// Adds (ROWPOS 0) or changes the row; empty qualification refused. The texts are stored in capitals.
Outcome save_qualification(db::Connection& conn, Qualification& q);
// Deletes the row after the work-log row "DEL CLK" of the employee.
void delete_qualification(AppContext& ctx, const Qualification& q);

// The employee's family members, oldest first.
QList<FamilyMember> family_of(db::Connection& conn, int company, const QString& ecode);
// The same rows for the window's list, as qualification_list_sql() gives them.
QString family_list_sql();
// Adds (ROWPOS 0) or changes the row with the audit stamp; an empty name, or a sex or relationship
// that is not one of the list's, is refused.
Outcome save_family_member(db::Connection& conn, FamilyMember& m, const AuditStamp& stamp);
void delete_family_member(AppContext& ctx, const FamilyMember& m);
