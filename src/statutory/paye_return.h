#pragma once

#include "payroll/documented_salary.h"
#include "statutory/statutory_rows.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

struct AppContext;

// The monthly pay-as-you-earn return: the authority's workbook template copied to TAX RETURN and
// filled with the employer's registration number, the period, the month's employee counts and one
// row per employee with a tax identity number. It covers every company that shares the
// registration number. The registration number is the control row's TINNO above 8000, else its
// GST_NO.

// The signed-in company's own registration number (empty when it has none).
QString own_registration(db::Connection& conn, int company);
// The registration numbers offered: those of the control rows that equal the company's own.
QStringList registration_numbers(db::Connection& conn, int company);
// The companies whose control row has the number (letter case and blanks aside), in number order.
QList<int> registration_companies(db::Connection& conn, int company, const QString& registration);

// The employees with a tax identity number of the companies: in service at the month's beginning
// (joined before it and not left before it), joining in it, and leaving in it.
struct PayeCounts {
  int opening = 0;
  int joining = 0;
  int left = 0;
  int closing() const { return opening + joining - left; }
};
PayeCounts paye_counts(db::Connection& conn, const QList<int>& companies, const QDate& month);

// One employee's line: the month's gross pay and tax by the tax head's two formulas, every salary
// row of the month (of the employee's own company) added up.
struct PayeLine {
  QString tpin;
  QString name;
  QString employee_type; // "Temporary" for a casual worker, else "Permanent"
  double gross = 0;
  double tax = 0;
};
// A line of the return, by the names the summing query gives its columns.
const db::RecordMap<PayeLine>& paye_line_map();
// The lines of the companies' month, of the salary rows that reach a document
// (payroll/documented_salary.h).
QList<PayeLine> paye_lines(db::Connection& conn, const QList<int>& companies, const QDate& month,
                           const StatutoryHead& tax_head);
// The months of the return's employees that it leaves out.
QList<LeftOut> paye_left_out(db::Connection& conn, const QList<int>& companies, const QDate& month);

// The tax head ('TDS', 'T_D_S' or 'PAYEE') in force in the month.
std::optional<StatutoryHead> paye_tax_head(db::Connection& conn, int company, const QDate& month);

// The template (the setting, else DATA/PAYE_Form.xlsm) and the month's workbook,
// TAX RETURN/PAYE_Form_Jan_2024.xlsm.
QString paye_template_path(const AppContext& ctx);
QString paye_workbook_path(const QDate& month);

struct PayeOutcome {
  bool written = false;
  QString path;
  QString message; // why nothing was written
};

// Writes the month's workbook anew from the template and opens it; nothing is written when the
// template is missing or no tax head is in force in the month.
PayeOutcome write_paye_workbook(AppContext& ctx, const QString& registration, const QList<int>& companies,
                                const QDate& month);
