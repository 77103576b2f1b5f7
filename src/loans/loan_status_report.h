#pragma once

#include "loans/loan_employees.h"
#include "payroll/loan_records.h"

#include <QList>
#include <QString>
#include <QStringList>

struct AppContext;

// The loan status report: for one loan field, what each employee requested, what was approved and
// how much has been recovered, one group of lines per employee.

enum class LoanStatusClass {
  PendingOnly,     // approved loans with something still to recover
  CompleteHistory, // every decided loan
};

// The company's employees with loans of the field in the class, in name order.
QList<LoanEmployee> loan_status_employees(AppContext& ctx, const QString& field, LoanStatusClass cls);

struct LoanStatusLine {
  EmployeeLoan loan;
  double outstanding_instalments = 0;
};
struct LoanStatusGroup {
  QString ecode;
  QString name;
  QList<LoanStatusLine> lines;
};

// The report's groups, the recovered amounts brought up to date first (as of today's month). Only
// `only_ecode` when it is given; employees without a line to show are left out.
QList<LoanStatusGroup> loan_status_groups(AppContext& ctx, const QString& field, LoanStatusClass cls,
                                          const QString& only_ecode = {});

// The 18 cells of a loan's line, under the headings Employee Code, Employee Name, Loan Type, Loan
// Number, Purpose, Date and Amount requested, Status, Date and Amount approved, Interest %,
// Installments, Start Date, Previous Transfered, Total Loan, Recovered, Balance Loan and Outstanding
// Instalments.
QStringList loan_status_cells(AppContext& ctx, const LoanStatusLine& line);

// Writes the report text file (LOAN_STATUS.TXT in REPORTS when no path is given): the company, the
// title, two heading rows, and per employee a heading line and its loans. False when the file could
// not be written.
bool write_loan_status_report(AppContext& ctx, const QList<LoanStatusGroup>& groups, const QString& path);
QString loan_status_report_path();

// The report of the field and class (one employee when given) written and exported as a workbook.
bool loan_status_excel(AppContext& ctx, const QString& field, LoanStatusClass cls, const QString& only_ecode = {});
