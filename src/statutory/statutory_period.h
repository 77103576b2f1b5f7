#pragma once

#include <QDate>

// The months of the statutory returns. Salary rows are keyed by the first day of their month; a
// return names its months by their first days and counts them as calendar months.

// The number of month boundaries crossed from one date to the other (January to any day of
// March is 2; negative when `to` lies in an earlier month).
int month_boundaries(const QDate& from, const QDate& to);

// One calendar month: its first day, its last day and the first day of the next month.
struct ReturnMonth {
  QDate first;
  QDate last;
  QDate next;
  static ReturnMonth of(const QDate& any_day);
};

// The provident fund's contribution of a return month belongs to the salary of the month before
// it: the April line of a card shows the March rows.
QDate wage_month(const QDate& return_month);
