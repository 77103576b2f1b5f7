#pragma once

#include "employees/employee.h"
#include "payroll/arrear_record.h"
#include "payroll/documented_salary.h"
#include "payroll/engine_month.h"

#include <QDate>
#include <QList>
#include <QMap>
#include <QString>

struct AppContext;

// Arrears are worked out one employee at a time in a work table of the salary rows' layout: one
// row per arrear month, computed by the payroll engine in arrear mode, shown, and transferred for
// payment when the user is content.
//
// What an arrear pays, and never more: a salary arrear the month computed again as the revisions
// and formulas stand now (each day at the revision in force on it) less what the month paid (its
// regular row and any salary arrear already paid for it); a leave arrear the pay of its days for
// the heads that a month prorates or works out, nothing of the heads the month paid in full.
// Heads not payable in arrears are 0.

// The employee's work table: a temporary table of its connection, made anew with the salary rows'
// layout for every computation and dropped with the object. The window keeps no table of its own:
// a tool's work makes one on its own connection and hands the rows back as text (rows_json), which
// the window shows and hands to the transfer, whose work loads them into a table of its own.
class ArrearWorkTable {
public:
  explicit ArrearWorkTable(AppContext& ctx);
  ~ArrearWorkTable();
  ArrearWorkTable(const ArrearWorkTable&) = delete;
  ArrearWorkTable& operator=(const ArrearWorkTable&) = delete;

  const QString& name() const { return name_; }
  // An empty table with the salary rows' present layout (the caller holds the layout lock).
  void recreate();
  // Empties the table, when it is there.
  void clear();
  // The rows, in the order of their months.
  QList<RowValues> rows();
  // The rows, in the same order, as a JSON array of objects by column ("[]" when there are none).
  QString rows_json();
  // Adds the rows given as rows_json gives them (of the salary rows' layout), numbers included, to
  // the table made with recreate().
  void load(const QString& rows_json);

private:
  AppContext& ctx_;
  QString name_;
  bool made_ = false;
};

// Adds to `to` a copy of the row `rowpos` of `from`, both of the salary rows' layout, with the
// columns of `values` taking those values (Null for an empty one). Names are the caller's own.
void copy_salary_row(db::Connection& conn, const QString& from, const QString& to, int rowpos,
                     const QMap<QString, Value>& values);

// Why an arrear cannot be worked out, or what to ask before.
struct ArrearCheck {
  QString refusal;  // shown with an information icon; nothing is computed
  QString question; // asked, Yes or No; computed only on Yes
};

// The tests before any work row: a period of at least one day or month; for a leave arrear, no
// earlier arrear sharing a day of the period, and days that were lost: the day record's days (a
// question when any of them was not loss of pay), else the salary rows' loss-of-pay days less
// those already paid back by leave arrears.
ArrearCheck check_arrear(AppContext& ctx, const QString& ecode, const ArrearPeriod& period);

struct ArrearResult {
  QString refusal;         // nothing to show: no salary paid in the period, or the engine failed
  QList<QDate> months;     // the months that got a work row
  QList<LeftOut> left_out; // the months of the period not computed since their data last changed
};

// Builds and computes the work rows (the table emptied first). On a refusal the table is empty. A
// month whose salary is not computed since its data last changed gets no work row: its next
// computation pays what the revisions say.
ArrearResult compute_arrear(AppContext& ctx, ArrearWorkTable& work, const Employee& e, const ArrearPeriod& period);

// The checks with their messages and question (check_arrear): false when the arrear is not to be
// worked out.
bool arrear_checked(AppContext& ctx, const QString& ecode, const ArrearPeriod& period);

// The computation: the checks (arrear_checked), then the work rows; false when nothing was
// computed.
bool CALCULATE_ARREAR(AppContext& ctx, ArrearWorkTable& work, const Employee& e, const ArrearPeriod& period);

// What the window's computation gives back: why nothing is shown, or the work rows as
// ArrearWorkTable::rows_json gives them.
struct ArrearWork {
  QString refusal;
  QString rows_json;
};

// A tool's work, after arrear_checked: the work rows computed in a work table of `ctx`'s own
// connection, dropped again once they are read.
ArrearWork work_out_arrear(AppContext& ctx, const Employee& e, const ArrearPeriod& period);

// The work rows given as ArrearWorkTable::rows_json gives them, in that order.
QList<RowValues> arrear_rows_of(db::Connection& conn, const QString& rows_json);
