#pragma once

#include "db/catalog.h"
#include "db/db_connection.h"
#include "db/record_map.h"
#include "employees/employee.h"
#include "employees/salary_revision.h"
#include "payroll/engine_loans.h"
#include "payroll/engine_settings.h"
#include "payroll/salary_columns.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>
#include <mutex>
#include <optional>

struct AppContext;
struct RowEvaluation;

// Everything the engine reads for one month, read once: a month's run makes a handful of queries
// up front and then one script per employee, instead of a query per head and employee.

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

// The month's salary rows of the employees listed (of every employee when none), in ROWPOS order,
// each with its version under "xmin" (the transaction that wrote it last).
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

// The days of the month before the employee's joining day and after the leaving day. They are never
// paid: preparation and computation count them as loss of pay, with or without day detail.
int days_outside_service(const Employee& e, const MonthFrame& month);

// What a fixed head takes for the month: its rate, in whole units when blended from two revisions
// (an amount the engine worked out, rounded as every computed amount), as entered otherwise.
std::optional<double> month_amount(const RevisionPay& pay, const QString& column);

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
  QSet<QString> columns;
  QSet<QString> text_columns;
  QStringList revision_heads; // the head columns of the revisions
  QStringList leave_codes;       // every leave code of the company, in sequence order
  QStringList month_leave_codes; // leave codes in force for the whole month
  QList<QPair<QString, double>> statutory_accruals; // code and days earned a month
  std::shared_ptr<EvaluationCache> evaluations = std::make_shared<EvaluationCache>();

  static std::shared_ptr<const MonthLayout> read(AppContext& ctx, const MonthFrame& frame);
};

class MonthData {
public:
  // What the month is read for: a computation needs no day rows.
  enum class For { Preparation, Computation };

  // The month of `date` for every active regular employee, or for one employee. While it lives
  // the salary tables keep their layout (SalaryLayoutLock).
  MonthData(AppContext& ctx, const QDate& date, const QString& only_ecode = {});
  // The month of the employees listed (those active in it): one batch of a month's run, on the
  // run's reading of the layout (read here when none is given).
  MonthData(AppContext& ctx, const QDate& date, const QStringList& ecodes, For purpose = For::Preparation,
            std::shared_ptr<const MonthLayout> layout = {});

  MonthData(const MonthData&) = delete;
  MonthData& operator=(const MonthData&) = delete;

  // Reads the month's salary rows again (after preparation), and then the revisions. Each row has
  // its version under "xmin" (the transaction that wrote it last), which a write can check to
  // change the row only while it is as it was read. A revision is saved before its months are
  // marked for recalculation, so revisions read after the rows are never older than a row's
  // mark: a mark made later changes the row's version.
  void reload_rows();
  // Reads one employee's rows and revisions again, as they are now.
  void reload_rows(const QString& ecode);
  // How the heads' formulas are worked out, kept for every employee.
  EvaluationCache& evaluations() const { return *shape_->evaluations; }
  // The approved loans of a loan column, read on first use.
  const QHash<QString, QList<LoanState>>& loans(const QString& field);
  // Takes the locks of the employees' months and of their loans' balances until the transaction
  // ends, and forgets the loans read before: those read from now on are read under the lock a loan
  // receipt takes.
  void lock_employees(const QStringList& ecodes);

  bool has_column(const QString& column) const { return shape_->columns.contains(column.toLower()); }
  bool is_text_column(const QString& column) const { return shape_->text_columns.contains(column.toLower()); }
  // The salary rows' columns in the table's order, with their types.
  const QList<db::catalog::Column>& salary_columns() const { return shape_->salary_columns; }
  const PaySettings& settings() const { return shape_->settings; }
  const QStringList& leave_codes() const { return shape_->leave_codes; }
  const QStringList& month_leave_codes() const { return shape_->month_leave_codes; }
  const QList<QPair<QString, double>>& statutory_accruals() const { return shape_->statutory_accruals; }

  MonthFrame frame;
  QList<Employee> employees;                       // in name order
  QHash<QString, QList<SalaryRevision>> revisions; // revisions touching the month, latest first
  QHash<QString, QList<int>> rows;                 // indexes into row_values, in ROWPOS order
  QList<RowValues> row_values;
  QHash<QString, QList<DayRow>> days;              // day rows of the month, in day order (preparation;
                                                   // a batch's preparation lets each go once used)

private:
  // Adds the rows of the employees listed (all when none) to the rows read, then their revisions.
  void read_rows(const QStringList& ecodes);
  void read_revisions(const QStringList& ecodes);
  void read_days();

  AppContext& ctx_;
  std::optional<SalaryLayoutLock> layout_;
  std::shared_ptr<const MonthLayout> shape_;
  QStringList only_;
  QHash<QString, QHash<QString, QList<LoanState>>> loans_;
};
