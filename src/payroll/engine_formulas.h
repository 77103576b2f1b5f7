#pragma once

#include "db/value.h"
#include "payroll/salary_head.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QPair>
#include <QSet>
#include <QString>

#include <optional>
#include <vector>

struct AppContext;

// The formula heads of an employee-month as SQL. Formulas are written by the company's payroll
// administrator and run as they stand; what the engine puts into them (employee code, dates, head
// names, the night-shift time) goes in as quoted literals or checked names, never as raw text.
// Each head becomes an SQL value over the row's columns that rounds (and caps) inside the
// database; the engine works the values out in a statement that only reads and writes them itself
// (engine_evaluation.h). Every statement goes to the server prepared, one text one statement: a
// formula that carries a further statement is refused, never run.

// A month that paid this much of a provident-fund head paid the whole contribution.
inline constexpr double kProvidentFundPaidInFull = 1250;

// Deductions named PF, EPF or NAPSA and employer contributions named EMPLOYER_ and one of those.
bool provident_fund_head(const SalaryHead& h);
// True for a provident-fund head worked out by an expression of which the month paid in full: an
// arrear neither deducts it again nor gives back what the month deducted.
bool fund_paid_in_full(const SalaryHead& h, double paid);

// Everything a formula may be filled with.
struct FormulaTarget {
  QString table = QStringLiteral("employee_salary");
  int rowpos = 0;
  int company = 0;
  QString ecode;
  QDate first;             // the month's first day
  QDate last;              // its last day
  QDate slab_date;         // the day the tax-slab procedure is asked for
  int tax_year = 0;        // four-digit year of the financial year's start
  QString night_time;      // "hh:mm"
  std::optional<QDate> edob;
  int dependents = 0;
  bool married = false;
  double basic_full_month = 0; // full-month column of the first basic head
  // The employee's values (row, code, basic rate, age in days, dependants, married) as literals
  // (empty), or named by this and their number: "$" for the parameters $1 to $6 of a prepared
  // statement, a column name's start for the columns of a statement of many rows, so that one
  // text serves every employee.
  QString parameters;
  // The row's columns are those of the statement around the value (the computation of a whole
  // employee-month in one statement), not read from the table by ROWPOS.
  bool row_in_scope = false;
  // Arrear mode: what the month's regular row paid, by lower-case column. A provident-fund head
  // worked out by an expression is not deducted again in an arrear of a month that paid 1250 or
  // more of it.
  std::optional<QHash<QString, double>> paid_in_month;
};

// One head's value, with what a failure report names.
struct FormulaStep {
  QString head;
  QString formula;
  // For an expression over the row alone: "column = value", which can be worked out together
  // with the heads before it when it reads none of their columns. Empty for calls and queries.
  QString assignment;
  // The value the head takes, as SQL over the row's columns.
  QString value;
  // The placeholders filled in ("@ECODE", ...).
  QSet<QString> placeholders;
};

// The employee's values for the parameters $1 to $6, and their types in a statement of `steps`.
QList<Value> formula_parameters(const FormulaTarget& target);
std::vector<unsigned> formula_parameter_types(const QList<FormulaStep>& steps);

// Every occurrence of a placeholder replaced by its value, in one pass over the text: a value put
// in is never searched again (an employee code "@TIME" stays as it is). Where two placeholders
// begin at the same place the one given first wins, so "@SALARYHEAD" is listed before "@SALARY".
// The placeholders found go into `used`, when given.
QString replace_placeholders(const QString& text, const QList<QPair<QString, QString>>& values,
                             QSet<QString>* used = nullptr);

// "EXEC NAME a,b", "NAME a,b" or "NAME(a,b)" as "SELECT * FROM name(a,b)". The name must be a plain
// routine name (a leading "dbo." is dropped); anything else throws std::invalid_argument.
QString call_as_select(const QString& call);

// The statements of the formula heads of the four lists, in the order basic, allowance,
// deduction, employer contribution. Heads without VARIABLE, or with neither expression nor call,
// give no statement. A head name that is not a plain column name throws std::invalid_argument.
QList<FormulaStep> formula_steps(const AppContext& ctx, const FormulaTarget& target, const QList<SalaryHead>& aheads,
                                 const QList<SalaryHead>& bheads, const QList<SalaryHead>& dheads,
                                 const QList<SalaryHead>& xheads);

// The steps in groups that can be worked out together and keep their order's meaning:
// consecutive expressions share one when none reads a column that an earlier one of them sets;
// a call or query is a group of its own. Indexes into `steps`.
QList<QList<int>> formula_groups(const QList<FormulaStep>& steps);

// Every name a formula or its SQL mentions, in lower case: the columns it may read among them.
QSet<QString> names_in(const QString& text);

// A whole-unit amount rounded as ROUND_OFF does (half away from zero on the value as printed with
// fifteen digits), with an optional cap, as SQL over `value`.
QString rounded_sql(const QString& value, double cap = 0);
