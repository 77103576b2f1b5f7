#pragma once

#include "payroll/documented_salary.h"
#include "payroll/engine_month.h"
#include "payroll/salary_head.h"
#include "salary_documents/document_text.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

struct AppContext;
class AnsiTextWriter;
class ReportTextWriter;

// The salary register of a month: per salary row (regular and arrear rows alike) the attendance,
// the full-month and payable amount of each basic and allowance head, the deductions, totals, net
// payable and payment mode; group totals in department or location order, a grand total, a
// department- or location-wise summary and the counts of provident fund and insurance
// contributors. As printer text for 72-line pages ("V") or as a report text file for the workbook
// ("E"); both go to REPORTS/PAYMENT_REGISTER.TXT.

enum class SalaryRegisterOrder { Code, Name, Department, Location };
enum class RegisterMode { Printer, Workbook };

struct RegisterHeads {
  QList<SalaryHead> basic;            // type A
  QList<SalaryHead> basic_allowances; // types A and B, the basic heads first
  QList<SalaryHead> deductions;       // type D
};

// The heads of the month of `date`, as the register lays them out.
RegisterHeads register_heads(db::Connection& conn, int company, const QDate& date);

struct RegisterChoice {
  QDate month;            // any day of the register's month
  QString department;     // empty: every one
  QString category;
  QString grade;
  QString level;
  QStringList locations;  // the chosen locations; empty when all (or none) are chosen
  SalaryRegisterOrder order = SalaryRegisterOrder::Code;
  bool group_on_new_page = false;
  int line_gap = 2;       // blank lines after each employee block of the printer text
  bool designation = true;
};

// The salary rows of the choice in the register's order, each with the employee's name, father's
// name, designation, department, location and payment mode beside the row's own columns, and
// whether a document may read it ("documented": computed, or paid). Every chosen text
// reaches the statement as a bound value.
db::Result register_rows(db::Connection& conn, int company, const RegisterChoice& choice);

// Writes the register row by row, so a register of any length needs the memory of one row.
class RegisterWriter {
public:
  RegisterWriter(AppContext& ctx, const CompanyTitle& title, const RegisterHeads& heads, const RegisterChoice& choice,
                 RegisterMode mode, const QString& path);
  ~RegisterWriter();

  // Opens the file and writes the page header; false when it cannot be written.
  bool begin();
  // One salary row, its columns by lower-case name.
  void row(const RowValues& row);
  // The totals, the summary and the closing lines; false when the file was not written completely.
  bool finish();
  // The employees whose rows were left out: not computed since their data last changed.
  const QList<LeftOut>& left_out() const;

private:
  struct State;
  std::unique_ptr<State> s_;
};

// REPORTS/PAYMENT_REGISTER.TXT
QString payment_register_path();

// Selects, writes and shows the register: the printer text in the text editor, the workbook
// ("Salary Register") through the export, then says which employees it left out. Returns the
// file written, empty when it was not.
QString PRINT_PAYMENT_REGISTER(AppContext& ctx, const RegisterChoice& choice, const RegisterHeads& heads,
                               RegisterMode mode);
