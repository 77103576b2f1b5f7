#pragma once

#include "db/db_connection.h"
#include "db/record_map.h"
#include "employees/audit_stamp.h"

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

// One employee of a company (EMPLOYEE_MASTER): every column the employee master writes. Codes are
// kept in upper case and trimmed; a missing leaving date means none. Number columns hold the value
// of their entry field (0 when it was empty); texts are stored as typed unless a rule says else.
struct Employee {
  int rowpos = 0;
  int company = 0;
  QString ecode;
  bool casual = false;
  // Person
  QString initial;
  QString fname;
  QString mname;
  QString lname;
  QString religon;
  QString father_name;
  QString emergencytel; // telephone numbers are texts: a landline keeps its trunk 0
  std::optional<QDate> edob;
  QString nationality;
  bool married = false;
  bool contract_employee = false;
  QString email;
  QString equalification;
  // Addresses: permanent and correspondence
  QString padd1, padd2, pcity, pstate;
  double ppin = 0;
  QString pphone;
  QString cadd1, cadd2, ccity, cstate;
  double cpin = 0;
  QString cphone;
  // Identity documents
  QString adhar, tpin, ppno, dlno, otherid;
  // Service dates
  std::optional<QDate> edojgrp;
  std::optional<QDate> edoj;
  std::optional<QDate> edop;
  std::optional<QDate> edoc;
  std::optional<QDate> edol;
  QString leaving_reason;
  std::optional<QDate> edoi;
  // Posting
  QString egrade;
  QString elevel;
  QString edepartment;
  QString edesignation;
  QString elocation;
  QString ecategory;
  QString eshift;
  QString time_sheet;
  // Statutory
  QString pfno;
  double pfpcnt = 0;
  bool pfceling = true; // readers take a missing setting as "as per the limit"
  double pf_emplr_pcnt = 0;
  QString esino;        // stored as Null when empty
  double esipcnt = 0;
  double esi_emplr_pcnt = 0;
  int dependents = 0;
  QString despensery;
  double gratuity_pcnt = 0;
  // Payment
  QString epaymentmode;
  QString bankac;
  QString bankacname;
  QString bankcode;
  QString bankname;
  QString stype = QStringLiteral("MONTHLY");
  QString currency;
  double currency_rate = 1;
  // Overtime, week-off and allowances
  QString ottype;
  double otrate = 0;
  bool dblot = false;
  QString nowd = QStringLiteral("1");
  QString wdoff;
  double night_allowance = 0;
  QString mccode;
  // Personal ledger accounts
  QString salaryac;
  QString imprestac;
  QString advanceac;

  // First, middle and last name with one blank after each of the first two, so that an employee
  // without a middle name shows two blanks, as every list of the system does.
  QString display_name() const;
  // The trimmed names joined by single blanks.
  QString full_name() const;
};
const db::RecordMap<Employee>& employee_map();

// The employee's code as the tables hold it.
QString normal_code(const QString& code);

// The condition that selects an employee's rows of any table keyed by company and code, with the
// company bound as $1 and the code as normal_code() gives it as $2. Stored codes are compared
// without regard to case and surrounding blanks, as every reader of the employee's rows does.
inline const QString kRowsOfEmployee = QStringLiteral("company = $1 AND upper(trim(ecode)) = $2");

// An employee is active in a month when joined on or before its last day and not left before its
// first day (no leaving date, or the open-end date, counts as never leaving). `month` is any day of
// the month.
bool active_in_month(const std::optional<QDate>& edoj, const std::optional<QDate>& edol, const QDate& month);

// The same rule as SQL over an employee row (`alias` may be empty), for any period: in service at
// some time from the day bound as $first to the day bound as $last (parameter numbers given).
QString in_service_sql(const QString& alias, int first_param, int last_param);

// The leaving half of that rule alone, for lists that do not ask when an employee joined: not left
// before the day bound as $day.
QString not_left_before_sql(const QString& alias, int day_param);

// The employee of the company, found by code without regard to letter case.
std::optional<Employee> load_employee(db::Connection& conn, int company, const QString& code);

// The company's employees of one kind (casual or regular), in code order.
QList<Employee> employees_of_kind(db::Connection& conn, int company, bool casual);

// Every employee of the company, regular and casual, in name order (the lists of the companion
// windows).
QList<Employee> company_employees(db::Connection& conn, int company);

// The employees of the rows of a result over employee_master (any column list that holds the
// record's columns, "SELECT m.*" included).
QList<Employee> employees_from(const db::Result& r);

// An employee of a list with the name its query made (the result's column "name"), which no
// column of the record holds.
struct NamedEmployee {
  Employee employee;
  QString name;
};
QList<NamedEmployee> named_employees_from(const db::Result& r);

// Codes of the company's regular (not casual) employees active in the month, in name order.
QStringList active_employee_codes(db::Connection& conn, int company, const QDate& month);

// Adds the employee row (the code upper-cased and trimmed) and gives back its ROWPOS. Throws
// db::Error (a code the company already has breaks the key of company and code).
void insert_employee(db::Connection& conn, Employee& e, const AuditStamp& stamp = {});
inline void insert_employee(db::Connection& conn, const Employee& e)
{
  Employee copy = e;
  insert_employee(conn, copy);
}

// Writes every column of the employee's row (found by ROWPOS). Throws db::Error.
void update_employee(db::Connection& conn, const Employee& e, const AuditStamp& stamp);

// The SQLSTATE of a broken unique key.
inline const QString kUniqueViolation = QStringLiteral("23505");
