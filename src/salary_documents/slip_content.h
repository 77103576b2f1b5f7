#pragma once

#include "payroll/engine_month.h"
#include "payroll/salary_head.h"
#include "salary_documents/slip_employees.h"
#include "salary_documents/slip_settings.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

struct AppContext;

// What one salary slip holds, worked out once and drawn by either layout: the employee block, the
// leave block, one salary block for the month's regular row and one for each arrear row.

// The heads a slip shows, in type and sequence order: basic salary (A), allowances (B) and
// deductions (D) padded with empty entries to one length, so that line i of the head table takes
// entry i of each; the employer contributions (X) as they are.
struct SlipHeads {
  QList<SalaryHead> salary;
  QList<SalaryHead> allowances;
  QList<SalaryHead> deductions;
  QList<SalaryHead> contributions;

  static SlipHeads padded(QList<SalaryHead> a, QList<SalaryHead> b, QList<SalaryHead> d, QList<SalaryHead> x);
  int lines() const { return static_cast<int>(salary.size()); }
};

// A leave type on the slip: its name and the salary-row column of its days.
struct LeaveColumn {
  QString description;
  QString column;
};

// The company's leave types in sequence order, one per code that is a column of the salary rows.
QList<LeaveColumn> slip_leave_columns(db::Connection& conn, int company);

// One cell of the head table. An empty cell stands where a shorter list has no head.
struct SlipCell {
  bool present = false;
  QString name;   // the head's print name
  bool fixed = false;
  double actual = 0;  // the full-month amount of a fixed head
  double amount = 0;  // the month's amount (payable or deducted)
};

struct SalaryBlock {
  QString heading; // the arrear heading; empty for the regular row
  QList<SlipCell> salary;
  QList<SlipCell> allowances;
  QList<SlipCell> deductions;
  QList<SlipCell> contributions; // present ones only
  double salary_actual = 0;
  double salary_payable = 0;
  double allowance_actual = 0;
  double allowance_payable = 0;
  double deduction_total = 0;
  QString net_in_words;

  double net_payable() const { return salary_payable + allowance_payable - deduction_total; }
  // Full-month amounts of the fixed heads only, so it can differ from what is paid.
  double gross_salary() const { return salary_actual + allowance_actual; }
};

struct LeaveDays {
  QString description;
  QString code; // the leave code, lower case; empty for the days outside the employee's service
  double days = 0;
};

struct SalarySlip {
  QString code;
  QString name;
  QString identity_label;  // without a colon
  QString identity_number; // the company's EPF number followed by the employee's PF number
  QString next_of_kin;
  QString designation;     // empty when designations are not printed
  QString department;
  QString currency;
  QString month;           // "Mar 2024"

  // False when the employee has no regular row for the month: the slip keeps its place and shows
  // nothing.
  bool has_row = false;
  // The leave types in sequence order, then the days of the month before the joining day, after
  // the leaving day and without a salary revision when there are any: the month books those as
  // loss of pay, but they are no leave, and the loss of pay shows the days absent in service only.
  QList<LeaveDays> leaves;
  double days_before_joining = 0;
  double days_after_leaving = 0;
  double days_without_revision = 0;
  std::optional<QDate> paid_on; // the regular row's pay date when it is paid
  bool recalculated = false;    // "Recalculate Paid Salary" was ticked
  QList<SalaryBlock> blocks;    // the regular row first, then the arrear rows

  enum class Payment { Cash, Cheque, Bank };
  Payment payment = Payment::Cash;
  QString bank_account_name;
  QString bank_account;
  QString bank_name;

  // The messages the slip gives: days that do not add up to the month, a negative net payable.
  QStringList notes;

  // The days of the leave type of the code (letter case aside); none when there is no such type.
  std::optional<double> leave_days(const QString& code) const;
  // The days of the leave type of the description (letter case and blanks around it aside), else
  // of the code: a cell printed for a conventional leave type finds it by the name the company
  // gave it, or by its usual code where the company named it otherwise.
  std::optional<double> leave_days(const QString& description, const QString& code) const;
};

// A date column of a salary row; none when it is empty.
std::optional<QDate> row_date(const RowValues& row, const char* column);

// The days of the month (its first day) that the regular row does not pay, which it books as loss
// of pay: those outside the employee's service, and those in service outside the period the row
// pays (SALFRM to SALTO, as the preparation sets it), which no salary revision covers. Never more
// than the loss of pay booked, the days before joining counted first, then those after leaving.
// The slips and the register name them apart and show the loss of pay in service only.
struct OutsideService {
  double before_joining = 0;
  double after_leaving = 0;
  double without_revision = 0;
  double total() const { return before_joining + after_leaving + without_revision; }
};
OutsideService outside_service(const QDate& month, const RowValues& regular, const std::optional<QDate>& joined,
                               const std::optional<QDate>& left);

// Builds slips from the salary rows of a month.
class SlipBuilder {
public:
  SlipBuilder(AppContext& ctx, const SlipSettings& settings, SlipHeads heads, QList<LeaveColumn> leaves,
              const QDate& month);

  // The slip of an employee from the employee's salary rows of the month (regular and arrear, in
  // row order). `designation` says whether the designation is printed.
  SalarySlip build(const SlipEmployee& e, const QList<const RowValues*>& rows, bool designation, bool recalculated);

  const SlipHeads& heads() const { return heads_; }

private:
  SalaryBlock block(const RowValues& row);
  QString words(double amount);
  // The days the regular row accounts for: its leave types', its week days off and days without pay.
  double month_days(const RowValues& regular) const;

  AppContext& ctx_;
  const SlipSettings& settings_;
  SlipHeads heads_;
  QList<LeaveColumn> leaves_;
  QDate month_;
  QString month_text_;
  QString note_name_; // filled by the first amount in words and kept for the run
  QString coin_name_;
};

// The regular row among an employee's rows of a month (the first of type "A"); none when missing.
const RowValues* regular_row(const QList<const RowValues*>& rows);

// A date in the user's short form (the sign-in's date format, day first by default).
QString short_date_text(const AppContext& ctx, const QDate& date);
