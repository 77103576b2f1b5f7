#pragma once

#include "statutory/esi_basis.h"

#include <QDate>
#include <QString>

struct AppContext;

// The ESI register of employees (Form 7, regulation 32) as printer text: per insured employee one
// line with the paid days, wages and contribution of each month of the contribution period and the
// period's totals; regular salary rows first, then a line per employee with arrear wages.

struct EsiForm7Options {
  int company = 0;
  QDate from;            // first and last month of the period (any day of each)
  QDate to;
  QString mode;          // "DEPARTMENT" orders by department, anything else by ESI number
  ClassFilter choice;
  QString wage_formula;  // the company's ESI head formula
};

// REPORTS/FORM7REPORT.TXT
QString esi_form7_path();

// Writes the register anew (the period must hold at least one month). Throws db::Error when a
// statement fails; false when the file cannot be written.
bool write_esi_form7(AppContext& ctx, const EsiForm7Options& options, const QString& path);
