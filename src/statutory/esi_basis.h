#pragma once

#include "db/db_connection.h"
#include "payroll/documented_salary.h"
#include "statutory/statutory_rows.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

// What the ESI returns share: the wage formula of the ESI head, the paid days of a salary row and
// the sums of an employee's salary rows over a span of months. The insured employees are narrowed
// by the posting lists (read_class_lists in description order, class_conditions).

// The print sequences of the return and the register: by department, or by ESI number.
inline const QString kEsiSequenceDepartment = QStringLiteral("DEPARTMENT");
inline const QString kEsiSequenceNumber = QStringLiteral("ESI NO");

// The wage formula of the company's ESI head in force in the month of `month` (statutory_head):
// an SQL expression over the salary row's columns; empty when none.
QString esi_wage_formula(db::Connection& conn, int company, const QDate& month);
// The formula of the company's head named ESI, whatever its type and dates (the register's reading).
QString esi_head_formula(db::Connection& conn, int company);

// The paid days of a salary row as SQL: days worked, earned, casual, sick and compensatory leave,
// weekly days off and festival leave (loss of pay is not paid). A code the salary rows have no
// column for counts 0.
QString paid_days_sql(db::Connection& conn);

// Which salary rows of a month count.
enum class SalaryKinds {
  Regular, // type "A" (a row without a type is a regular one)
  Arrears, // salary and leave arrears
  All,
};

struct EsiSumQuery {
  int company = 0;
  QString ecode;
  QDate from;              // first and last month (any day of each)
  QDate to;
  SalaryKinds kinds = SalaryKinds::All;
  bool insured_rows_only = false; // only rows whose ESI percentage is above 0
  QString wage_formula;
  QString paid_days;       // paid_days_sql()
};

// The sums of an employee's salary rows that reach a document (payroll/documented_salary.h), a Null
// sum taken as 0. `found` is false when no such row counts; the months of the rows left out are in
// `left_out`.
struct EsiSums {
  bool found = false;
  double wages = 0;
  QString wages_text;      // the wage sum as the database gives it, exact
  double days = 0;
  double esi = 0;
  QList<LeftOut> left_out; // in month order
};
// Throws db::Error, also when the formula is empty or not a valid expression.
EsiSums esi_sums(db::Connection& conn, const EsiSumQuery& query);

// The employer's ESI percentage: the company setting, 4.75 when it is not set (or not above 0).
inline constexpr double kDefaultEmployerEsiPercent = 4.75;
double employer_esi_percent(db::Connection& conn, int company);

// The employer's share of the wages: percent % of the wages plus 0.49, to the nearest whole
// number, an exact half to the even one (at 4.75 %: 10000 gives 475, 10010 gives 476).
double employer_esi_share(double wages, double percent);

// The wage sum as exact decimal text without trailing zeros ("1234567.8", "21000").
QString plain_decimal_text(const QString& numeric_text);
