#pragma once

#include <QDate>
#include <QStringList>

struct AppContext;

// The month's salary run without windows, as the salary slip run does it: every active regular
// employee's month is prepared, then computed. A failing employee is reported and the run goes on
// with the next one.

struct MonthRunReport {
  int employees = 0;
  int prepared = 0;
  int computed = 0;
  int left_alone = 0;  // already computed or paid, recalculation not asked
  QStringList problems; // one line per employee not prepared or not computed, and per statement passed over
};

// The month of `date` for the signed-in company. Problems are also shown once at the end.
MonthRunReport run_salary_month(AppContext& ctx, const QDate& date, bool recalc);
