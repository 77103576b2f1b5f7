#pragma once

#include "db/db_connection.h"
#include "payroll/loan_records.h"

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

// The employees the loan window offers and what it shows of the chosen one. Lists are read once
// and searched in memory, so a typed name or code never becomes part of a statement.

struct LoanEmployee {
  QString ecode;
  QString name;        // first, middle and last name; "name {code}" in the lists of people named
  QString edesignation;
  QString ecategory;
  QString edepartment;
  QString elocation;
  QString currency;
};

// Which employees a list holds; every list takes only those employed for the whole month of
// `today` and is sorted by name.
enum class LoanEmployeeList {
  Everyone,         // the name box; plain names
  People,           // sureties, recommenders, HR and approvers; names with the code in braces
  PendingRequests,  // employees with a pending request; braced names
  Outstanding,      // employees with an approved loan still outstanding; braced names
};

QList<LoanEmployee> read_loan_employees(db::Connection& conn, int company, const QDate& today, LoanEmployeeList list);

// The first employee of the list with exactly that name, or that code.
const LoanEmployee* employee_named(const QList<LoanEmployee>& list, const QString& name);
const LoanEmployee* employee_coded(const QList<LoanEmployee>& list, const QString& code);

// A braced list entry "name {code}" taken apart: the code stands between the first "{" and the
// last character, the name before the blank that precedes the "{". A text without "{" has no code
// and is all name.
QString braced_code(const QString& entry);
QString braced_name(const QString& entry);

// The message of a lookup that found nothing, naming what was looked for.
QString no_match_message(const QString& column, const QString& value);

// The employee's basic salary today: the basic-salary heads in force, each once, summed over the
// newest revision in force; none when there is no such revision or no basic head.
std::optional<double> basic_salary(db::Connection& conn, int company, const QString& ecode, const QDate& today);
QString basic_salary_label(const std::optional<double>& basic);

// What the employee still owes on approved loans (of one loan field when given).
double loan_outstanding(db::Connection& conn, int company, const QString& ecode, const QString& field = {});
// "Oustanding Amount : " and the amount; `owing` says whether it shows as owing (red).
struct OutstandingLabel {
  QString text;
  bool owing = false;
};
OutstandingLabel outstanding_label(double outstanding);

// A number as the window's boxes and labels show it: no grouping, no trailing zeros.
QString amount_text(double value);
QString amount_text(const std::optional<double>& value); // empty text for none
