#pragma once

#include "db/db_connection.h"
#include "db/record_map.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The employees of a salary slip run with what their slips and postings read of the employee
// record: identity, posting, currency and payment.
struct SlipEmployee {
  QString ecode;
  QString name;   // first, middle and last name with a blank after each of the first two
  QString father; // next of kin
  QString pfno;
  QString edesignation;
  QString ecategory;
  QString edepartment;
  QString elocation;
  QString currency;
  std::optional<double> currency_rate;
  QString epaymentmode;
  QString bankacname;
  QString bankname;
  QString bankac;
  QString salaryac;
  std::optional<QDate> edoj;
  std::optional<QDate> edol;
};

// What the slips read of the employee record; the name and next of kin are made from their
// columns by the query and carry these names.
const db::RecordMap<SlipEmployee>& slip_employee_map();

// The employee list of the slip window: the company's regular (not casual) employees active in
// the month of `month`, by name.
QList<SlipEmployee> slip_employee_list(db::Connection& conn, int company, const QDate& month);

// The employees a full run prints: those active in the month who have a salary revision (casual
// workers too), ordered by location, then department when asked, then name; their codes as the
// employee list holds them. A month of many employees is printed a share at a time, so only the
// codes are read for all of them.
QStringList slip_run_codes(db::Connection& conn, int company, const QDate& month, bool by_department);

// The employees of those codes (as the employee list holds them), in the same order; codes come
// upper-cased and trimmed.
QList<SlipEmployee> slip_employees_of(db::Connection& conn, int company, const QStringList& codes);
