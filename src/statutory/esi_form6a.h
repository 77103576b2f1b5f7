#pragma once

#include "statutory/esi_basis.h"

#include <QDate>
#include <QString>

struct AppContext;

// The half-yearly ESI return of contributions (Form 6A, regulation 26) as printer text: one line
// per insured employee for the regular salary rows of the contribution period, then one line per
// employee for the arrear rows, with page, department and grand totals.

struct EsiForm6AOptions {
  int company = 0;
  QDate from;               // the period's first month (any day of it)
  QDate to;                 // the period's end: its month is the last month; the date itself is
                            // the latest joining date listed
  QString sequence;         // "DEPARTMENT" orders by department with department lines; else by ESI number
  ClassFilter choice;
  QString wage_formula;     // the ESI head's formula of the work-date month
};

// REPORTS/PEV.TXT
QString esi_form6a_path();

// Writes the return anew. Throws db::Error when a statement fails (an empty formula included);
// false when the file cannot be written.
bool write_esi_form6a(AppContext& ctx, const EsiForm6AOptions& options, const QString& path);
