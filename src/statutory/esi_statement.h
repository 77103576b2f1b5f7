#pragma once

#include "statutory/esi_basis.h"

#include <QDate>
#include <QString>

struct AppContext;

// The monthly ESI statement as printer text for condensed printing: per insured employee the
// month's paid days, the wages on which ESI is due, the employee's ESI and the employer's share,
// with page or department totals and a gross total.

enum class EsiStatementOrder { Department, EsiNumber, Name };

struct EsiStatementOptions {
  int company = 0;
  QString company_name;
  QString company_address;
  QDate month;                 // any day of the month
  EsiStatementOrder order = EsiStatementOrder::EsiNumber;
  ClassFilter choice;
  QString wage_formula;        // the ESI head's formula of the work-date month
  double employer_percent = kDefaultEmployerEsiPercent;
};

// The company row's address, which the statement's title prints under the name.
QString esi_company_address(db::Connection& conn, int company);

// REPORTS/ESIREPORT.TXT
QString esi_statement_path();

// Writes the statement anew. Throws db::Error when a statement fails; false when the file cannot
// be written.
bool write_esi_statement(AppContext& ctx, const EsiStatementOptions& options, const QString& path);
