#pragma once

#include "statutory/statutory_rows.h"

#include <QDate>
#include <QString>

struct AppContext;

// The member-wise monthly provident fund return: a report text file of one line per member (and
// provident fund terms) of the month, exported as a workbook whose capped wages and contributions
// are formulas. Companies above 8000 write the monthly NAPSA return in its place.

// REPORTS/PFJan-2024.CSV, or NAPSAJan-2024.CSV.
QString pf_return_path(int company, const QDate& month);
// "PF Jan 2024", or "NAPSA Jan 2024Final".
QString pf_return_title(int company, const QDate& month);

enum class PfReturnResult { Written, NoHead, NoMembers, NotWritten };
struct PfReturnOutcome {
  PfReturnResult result = PfReturnResult::Written;
  int members = 0; // member lines written
  QString message; // what the window shows when nothing was written
};

// Writes the return of `month`, with the PF head in force in the work-date month. With no member
// in the month no file is written and the user is told.
PfReturnOutcome write_pf_return(AppContext& ctx, const QDate& month, const ClassFilter& filter);

// Writes the return and exports it as a workbook; the outcome says what was done.
PfReturnOutcome pf_return_excel(AppContext& ctx, const QDate& month, const ClassFilter& filter);
