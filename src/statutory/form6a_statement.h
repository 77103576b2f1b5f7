#pragma once

#include "statutory/statutory_rows.h"

#include <QDate>
#include <QString>

struct AppContext;

// The establishment's annual statement of provident fund contributions (Form 6A) for a currency
// period: FORM6A.TXT in REPORTS, a page header, one line per member with the period's statement
// wage, the member's deduction and the employer's shares, and a totals line per page.

struct Form6aRequest {
  QDate from;               // the first return month (its first day); the wage months start a month earlier
  QDate to;                 // a day of the last return month
  QString establishment;    // the code as typed in the window
  ClassFilter filter;
  MemberOrder order = MemberOrder::PfNumber;
};

// The wage months of a request: from the month before `from` to the day the To month less its
// length reaches; 0 or less when the period is wrong.
struct Form6aMonths {
  QDate first;
  QDate bound;
  int count = 0;
};
Form6aMonths form6a_months(const Form6aRequest& request);

enum class Form6aResult { Written, DateWrong, NoEpfHead, NotWritten };
struct Form6aOutcome {
  Form6aResult result = Form6aResult::Written;
  int members = 0;
  int pages = 0;
  QString message;
};

// Writes the statement anew of the rows that reach a document (payroll/documented_salary.h), then
// says whose months it left out; nothing is written when the period is wrong or no EPF head is in
// force in the work-date month.
Form6aOutcome write_form6a(AppContext& ctx, const Form6aRequest& request, const QString& folder = {});
QString form6a_path(const QString& folder = {});
