#pragma once

#include <QDate>
#include <QStringList>

struct AppContext;

// The month's salary run without windows, as the salary slip run does it: every active regular
// employee's month is prepared, then computed. A failing employee is reported once and the run
// goes on with the next one. A lost connection is restored the way the query executor restores
// it, and the run goes on where it was; when it cannot be restored the run stops and says how far
// it got.

struct MonthRunReport {
  int employees = 0;
  QStringList prepared; // the employees whose month was prepared, in the order done
  QStringList computed; // the employees whose month was computed
  int left_alone = 0;   // already computed or paid, recalculation not asked
  QStringList problems; // one line per employee not prepared or not computed, and per statement passed over
  bool stopped = false; // the connection was lost for good: the month is unfinished
};

// The month of `date` for the signed-in company. Problems are also shown once at the end.
MonthRunReport run_salary_month(AppContext& ctx, const QDate& date, bool recalc);
