#pragma once

#include "db/db_connection.h"

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

// One employee of a company (EMPLOYEE_MASTER), with the fields that payroll and attendance read.
// Codes are kept in upper case and trimmed; a missing leaving date means none.
struct Employee {
  int company = 0;
  QString ecode;
  bool casual = false;
  QString initial;
  QString fname;
  QString mname;
  QString lname;
  std::optional<QDate> edob;
  bool married = false;
  int dependents = 0;
  std::optional<QDate> edojgrp;
  std::optional<QDate> edoj;
  std::optional<QDate> edol;
  QString leaving_reason;
  QString egrade;
  QString elevel;
  QString edepartment;
  QString edesignation;
  QString elocation;
  QString ecategory;
  QString eshift;
  QString time_sheet;
  double pfpcnt = 0;
  bool pfceling = true; // readers take a missing setting as "as per the limit"
  double pf_emplr_pcnt = 0;
  double esipcnt = 0;
  double esi_emplr_pcnt = 0;
  QString epaymentmode;
  QString stype = QStringLiteral("MONTHLY");
  QString currency;
  double currency_rate = 1;
  QString ottype;
  double otrate = 0;
  bool dblot = false;
  QString nowd = QStringLiteral("1");
  QString wdoff;
  double night_allowance = 0;
  QString mccode;
  QString salaryac;

  // First, middle and last name with one blank after each of the first two, so that an employee
  // without a middle name shows two blanks, as every list of the system does.
  QString display_name() const;
};

// The employee's code as the tables hold it.
QString normal_code(const QString& code);

// An employee is active in a month when joined on or before its last day and not left before its
// first day (no leaving date, or the open-end date, counts as never leaving). `month` is any day of
// the month.
bool active_in_month(const std::optional<QDate>& edoj, const std::optional<QDate>& edol, const QDate& month);

// The same rule as SQL over an employee row aliased `alias`, with the month's first and last day
// bound as $first and $last (parameter numbers given).
QString active_in_month_sql(const QString& alias, int first_param, int last_param);

// The employee of the company, found by code without regard to letter case.
std::optional<Employee> load_employee(db::Connection& conn, int company, const QString& code);

// The employees of the rows of a result over employee_master (any column list that holds the
// record's columns, "SELECT m.*" included).
QList<Employee> employees_from(const db::Result& r);

// Codes of the company's regular (not casual) employees active in the month, in name order.
QStringList active_employee_codes(db::Connection& conn, int company, const QDate& month);

// Adds the employee row (the code upper-cased and trimmed). Throws db::Error.
void insert_employee(db::Connection& conn, const Employee& e);
