#pragma once

#include "db/catalog.h"
#include "db/db_connection.h"
#include "db/record_map.h"
#include "employees/employee.h"
#include "employees/salary_revision.h"
#include "payroll/engine_days.h"
#include "payroll/engine_loans.h"
#include "payroll/engine_settings.h"
#include "payroll/salary_columns.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>

struct AppContext;
struct RowEvaluation;

// Everything the engine reads for one month, read once: a month's run reads a batch of employees
// in one round trip, under their locks, and then writes one script per employee, instead of a
// query per head and employee.

struct MonthFrame {
  QDate first;
  QDate last;
  int days = 0;
  static MonthFrame of(const QDate& any_day);
};

// A row's columns by lower-case name.
using RowValues = QHash<QString, Value>;

// The rows of a result, each by lower-case column name (Null as a Null value).
QList<RowValues> row_values_of(const db::Result& r);

// True when the salary row is paid: SPAID holds a day other than 01/01/1900.
bool row_is_paid(const RowValues& row);

// The month's salary rows of the employees listed (of every employee when none), in ROWPOS order,
// each with its version under "xmin" (the transaction that wrote it last), as the month left
// them: for documents that print the month. What the month itself reads is MonthData's.
QList<RowValues> read_salary_rows(AppContext& ctx, const MonthFrame& frame, const QStringList& ecodes);

struct DayRow {
  QDate day;
  QString lcode;
  int half = 0;
  QString intime;
  QString outtime;
};

// A day row as the payroll reads EMPLOYEE_LEAVE: the day (MTH), code, day part and times. Null
// reads as empty.
const db::RecordMap<DayRow>& day_row_map();

// The pay of an employee-month from the revisions that touch it: each day is paid at the revision
// in force on that day, so a raise from the middle of the month pays the month's second part at
// the new rate. Preparation and computation both use it.
struct RevisionPay {
  QDate salfrm;
  QDate salto;
  // Per head column: the month's rate, the revisions weighted by the days each is in force (Null
  // when every revision holds Null); and the amount of the paid period over the month's days.
  QHash<QString, std::optional<double>> full_month;
  QHash<QString, double> period_amount;
  // More than one revision pays days of the month, so the month's rates are blends of theirs.
  bool blended = false;
};

// Null when no revision is in force on any day of the employee's service in the month.
std::optional<RevisionPay> revision_pay(const Employee& e, const QList<SalaryRevision>& revisions,
                                        const MonthFrame& month, const QStringList& heads);

// The days of an employee's month that it never pays: those before the joining day, after the
// leaving day, and those in service that no salary revision covers (before the first revision's
// CHGDATE, after a revision's WET) in a month that a revision touches. Each of them is loss of
// pay: the month's loss of pay holds them, and the days absent besides.
struct UnpaidDays {
  std::optional<QDate> joined; // a joining day after the month's first day
  int before_joining = 0;
  std::optional<QDate> left; // a leaving day before the month's last day
  int after_leaving = 0;
  QList<QPair<QDate, QDate>> unrevised; // runs of days in service that no revision covers
  int not_revised = 0;

  int total() const { return before_joining + after_leaving + not_revised; }
  // True when the month pays the day: in service, with a revision in force.
  bool paid(const QDate& day) const;
  // Why, in the clerk's words ("joined on 10-04-2024: the 9 days before are loss of pay"); empty
  // when the month pays every day.
  QString reason() const;
  // What the clerk is to key then: the reason, "; key them and the days absent after".
  QString keying() const;
};
UnpaidDays unpaid_days(const Employee& e, const QList<SalaryRevision>& revisions, const MonthFrame& month);

// What a fixed head of the type `tp` holds for the month before loss of pay is taken off: the one
// rule of the month's computation and of its arrears. The days the month does not pay (`unpaid`:
// outside the service, or without a revision) are no absence: a head that pays the month (neither
// a deduction nor an employer contribution) pays the days it pays, at their revisions' rates, in
// whole units. Otherwise its rate: in whole units when blended from two revisions (an amount the
// engine worked out, rounded as every computed amount), as entered otherwise.
std::optional<double> fixed_month_amount(const RevisionPay& pay, const UnpaidDays& unpaid, const QString& column,
                                         const QString& tp);

// How the heads' formulas are worked out, by a key of the caller's. One cache serves every batch
// of a run, on whichever worker's thread: the statement depends on the layout and the heads, not
// on the employees.
class EvaluationCache {
public:
  std::shared_ptr<const RowEvaluation> find(const QString& key) const;
  void insert(const QString& key, std::shared_ptr<const RowEvaluation> evaluation);

private:
  mutable std::mutex mutex_;
  QHash<QString, std::shared_ptr<const RowEvaluation>> cache_;
};

// What every batch of a month reads alike: the company's pay settings, the salary rows' layout and
// the leave codes. A month's run reads it once, under its layout lock, which keeps the layout as
// read until the run ends.
struct MonthLayout {
  PaySettings settings;
  QList<db::catalog::Column> salary_columns; // in the table's order
  QHash<QString, QString> salary_types;      // the columns' types, by name
  QSet<QString> columns;
  QSet<QString> text_columns;
  QStringList revision_heads; // the head columns of the revisions
  QStringList leave_codes;       // every leave code of the company, in sequence order
  QStringList month_leave_codes; // leave codes in force for the whole month
  QList<QPair<QString, double>> statutory_accruals; // code and days earned a month
  std::shared_ptr<EvaluationCache> evaluations = std::make_shared<EvaluationCache>();

  static std::shared_ptr<const MonthLayout> read(AppContext& ctx, const MonthFrame& frame);
};

// What the month's preparation or computation reads of its employees: the employee records,
// their salary rows, revisions, day rows and loans. They are read in one place only, after the
// employees' months are locked, so that whatever another workstation saves is either read or
// waits until the month is written: nothing of an employee-month is read before its lock.
class MonthData {
public:
  // What the month is read for: a computation needs no day rows, and only shares the employees'
  // pay (revisions, loans, leave), which a preparation writes.
  enum class For { Preparation, Computation };

  // The month of `date`, none of its employees read yet, on the run's reading of the layout (read
  // here when none is given). While it lives the salary tables keep their layout (SalaryLayoutLock).
  explicit MonthData(AppContext& ctx, const QDate& date, std::shared_ptr<const MonthLayout> layout = {});

  MonthData(const MonthData&) = delete;
  MonthData& operator=(const MonthData&) = delete;

  // The one way the month's inputs are read. Takes the locks of the employees' months and pay
  // (db/advisory_locks.h) until `tx` ends, and only then reads, in the same round trip, the
  // employees listed that are active regular employees of the month, their salary rows, each with
  // its version under "xmin" (the transaction that wrote it last), and their revisions; for a
  // preparation also their day rows, as the server reduces them (engine_days.h), and the approved
  // loans of `loan_fields`. What was read of
  // these employees before is replaced; the rest stays. A computation within the transaction (or
  // savepoint) whose preparation read these employees reads their salary rows alone: it holds
  // their locks already, and their records and revisions as read then stay true until it ends.
  void lock_and_read(db::Transaction& tx, const QStringList& ecodes, For purpose, const QStringList& loan_fields = {});

  // How the heads' formulas are worked out, kept for every employee.
  EvaluationCache& evaluations() const { return *shape_->evaluations; }

  bool has_column(const QString& column) const { return shape_->columns.contains(column.toLower()); }
  bool is_text_column(const QString& column) const { return shape_->text_columns.contains(column.toLower()); }
  // The salary rows' columns in the table's order, with their types.
  const QList<db::catalog::Column>& salary_columns() const { return shape_->salary_columns; }
  const QHash<QString, QString>& salary_types() const { return shape_->salary_types; }
  const PaySettings& settings() const { return shape_->settings; }
  const QStringList& leave_codes() const { return shape_->leave_codes; }
  const QStringList& month_leave_codes() const { return shape_->month_leave_codes; }
  const QList<QPair<QString, double>>& statutory_accruals() const { return shape_->statutory_accruals; }

  // What was read, by employee code.
  const QList<Employee>& employees() const { return employees_; }                                 // in name order
  QList<SalaryRevision> revisions(const QString& ecode) const { return revisions_.value(ecode); } // latest first
  // The employee's salary rows in ROWPOS order.
  QList<const RowValues*> rows(const QString& ecode) const;
  // What the month's day rows come to (a preparation's).
  MonthDays days(const QString& ecode) const { return days_.value(ecode); }
  // The approved loans of a loan column, by employee.
  QList<LoanState> loans(const QString& field, const QString& ecode) const;
  // Lets go of what was read of the employee once it is no longer needed.
  void forget_days(const QString& ecode) { days_.remove(ecode); }

  const MonthFrame frame;

private:
  // Lets go of what was read of the employees: all of it, or all but their records and revisions.
  void forget(const QStringList& ecodes, bool keep_pay = false);

  AppContext& ctx_;
  std::optional<SalaryLayoutLock> layout_;
  std::shared_ptr<const MonthLayout> shape_;
  QList<Employee> employees_;
  QHash<QString, QList<SalaryRevision>> revisions_;
  QHash<QString, QList<RowValues>> rows_;
  QHash<QString, MonthDays> days_;
  QHash<QString, QHash<QString, QList<LoanState>>> loans_; // by loan column, then employee
  // The employees a preparation read under their pay locks, in the transaction of this serial.
  std::uint64_t pay_held_in_ = 0;
  QSet<QString> pay_held_;
};
