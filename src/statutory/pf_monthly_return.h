#pragma once

#include "statutory/statutory_rows.h"

#include <QDate>
#include <QString>

#include <optional>

struct AppContext;

// The member-wise monthly provident fund return: a report text file of one line per member (and
// provident fund terms) of the month, exported as a workbook whose capped wages and contributions
// are formulas. Companies above 8000 write the monthly NAPSA return in its place.

// REPORTS/PFJan-2024.CSV, or NAPSAJan-2024.CSV.
QString pf_return_path(int company, const QDate& month);
// "PF Jan 2024", or "NAPSA Jan 2024Final".
QString pf_return_title(int company, const QDate& month);

// A member's line of the return, by the names the member query gives its columns: the Indian
// return reads the first group, the NAPSA return the second.
struct PfReturnRow {
  QString pfno;
  QString name;
  double pfpcnt = 0;
  double lop = 0;
  std::optional<double> wages;
  int year = 0;
  int month = 0;
  QString otherid;
  QString lname;
  QString fname;
  std::optional<QDate> edob;
  double gross = 0;
  double napsa = 0;
};

const db::RecordMap<PfReturnRow>& pf_return_row_map();

enum class PfReturnResult { Written, NoHead, NoMembers, NotWritten };
struct PfReturnOutcome {
  PfReturnResult result = PfReturnResult::Written;
  int members = 0; // member lines written
  QString message; // what the window shows when nothing was written
};

// Writes the return of `month` of the salary rows that reach a document (payroll/documented_salary.h),
// with the PF head in force in the work-date month, and says whose months it left out. With no
// member in the month no file is written and the user is told.
PfReturnOutcome write_pf_return(AppContext& ctx, const QDate& month, const ClassFilter& filter);

// Writes the return and exports it as a workbook; the outcome says what was done.
PfReturnOutcome pf_return_excel(AppContext& ctx, const QDate& month, const ClassFilter& filter);
