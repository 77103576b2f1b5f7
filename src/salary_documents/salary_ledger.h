#pragma once

#include "db/db_connection.h"

#include <QDate>
#include <QString>
#include <QStringList>

struct AppContext;

// The annual salary ledger: what the monthly salary rows of a period hold for chosen heads, as a
// detail per employee (a line per salary row, employee totals, then the company's totals per
// month) or a summary (one amount per employee and month). Plain text in
// REPORTS/ARREARPAYABLEENTRY.TXT. Rows are the company's own, in month and salary-type order; a
// month column is a month of a year, so a period of more than twelve months keeps its months apart.

struct LedgerChoice {
  bool detail = false;
  double salary_from = 0;   // a range for the chosen heads' sum; none when both are 0
  double salary_to = 0;
  QString category;         // empty: every category
  QString name_from;        // both given: the employees whose names lie between them
  QString name_to;
  QDate from;               // the period, by month; given the other way round it is turned
  QDate to;
  QStringList heads;        // the heads chosen, in list order
  QStringList all_heads;    // every head of the list (the summary adds them all)
};

// The company's employees for the name range: code and name as the list shows them, by name.
QList<QPair<QString, QString>> ledger_employees(db::Connection& conn, int company);

// Writes the ledger of the rows that reach a document (payroll/documented_salary.h), then says whose
// months it left out. Throws db::Error when a statement fails; false when the file cannot be
// written.
bool write_salary_ledger(AppContext& ctx, const LedgerChoice& choice, const QString& path);

// REPORTS/ARREARPAYABLEENTRY.TXT
QString salary_ledger_path();
