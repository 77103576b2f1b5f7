#pragma once

#include "db/db_connection.h"
#include "db/record_map.h"
#include "payroll/documented_salary.h"

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

// The provident fund rules the cards, the annual statement and the monthly return share: the
// company's rates, the groups of a member's salary rows, the employer's shares and the statement
// wage.

// The company row's provident fund settings, read as single-precision numbers as they always were,
// so that the shares come out to the same rupee.
struct PfSettings {
  float pf_pcnt = 0;  // the employer's EPF rate
  float eps_pcnt = 0; // the pension rate
  float eps_max = 0;  // the pension fund's wage limit
  QString epf_no;     // the establishment's code
  // The statutory rate of contribution: pension and employer rates together.
  float statutory_rate() const { return eps_pcnt + pf_pcnt; }
};
PfSettings read_pf_settings(db::Connection& conn, int company);

// A single-precision rate as the returns print it: at most seven digits, no trailing zeros.
QString rate_text(float rate);

// One group of a member's salary rows of one month: rows alike in type and provident fund terms.
struct PfGroup {
  QDate mth;
  QString salarytype; // "A" regular, "L" leave arrear, "S" salary arrear
  double pfpcnt = 0;
  std::optional<double> pfceling;
  double pf_emplr_pcnt = 0;
  std::optional<double> wages; // the wage expression's sum; Null when every row gave Null
  double pf = 0;               // the member's deduction
  bool regular() const { return salarytype == u"A"; }
};
// The columns of a month's group of salary rows, by the names the grouping query gives them.
const db::RecordMap<PfGroup>& pf_group_map();

// Which rows a group list holds: the cards take regular rows with a deduction and every arrear
// row; the annual statement every row with a deduction.
enum class PfRows { CardRows, ContributingRows };

// The member's groups of the wage months from `first` to `last` (first days), of the rows that reach
// a document, in month order, regular rows before arrears. `pf_column` is the deduction head's column,
// `wage_expression` its formula.
QList<PfGroup> pf_groups(db::Connection& conn, int company, const QString& ecode, const QString& pf_column,
                         const QString& wage_expression, const QDate& first, const QDate& last, PfRows rows);

// The condition (over EMPLOYEE_MASTER, the company parameter $1) that the employee has a provident
// fund deduction (the head's column `pf_column`) in a salary row of `rows` (a FROM item under "s",
// payroll/documented_salary.h) of the months `months` (a condition over "s").
QString pf_members_sql(const QString& rows, const QString& pf_column, const QString& months);

// The months a provident fund document leaves out: the rows left out with a deduction in
// `pf_column` of the months `months` (a condition over "s") of the employees that `members` (further
// conditions over EMPLOYEE_MASTER, beginning with " AND ") narrows the company's ($1) to.
QList<LeftOut> pf_left_out(db::Connection& conn, const QString& pf_column, const QString& months,
                           const QString& members, const QList<Value>& params);

// A share of the employer (or the pension fund) of a group's deduction: ROUND_OFF of the deduction
// times the rate over the member's rate. A group without a member's rate has no share.
double pf_share(double pf, float rate, double pfpcnt);

// The wage of a group as the annual statement counts it: limited to the wage limit where the limit
// applies (a group without the setting counts as limited); else the wage where the employer pays on
// it, and the limit otherwise. Rounded by ROUND_OFF.
double statement_wage(const PfGroup& group, float wage_limit);

// A whole-number total grown by an amount: the sum brought to the nearest whole number, a half to
// the even one, as a long total kept it.
long long add_to_total(long long total, double amount);
