/*
 * Counts and steps calendar months by year and month alone, so the day within a month never
 * changes a result.
 */
#include "statutory/statutory_period.h"

int month_boundaries(const QDate& from, const QDate& to)
{
  return (to.year() - from.year()) * 12 + to.month() - from.month();
}

ReturnMonth ReturnMonth::of(const QDate& any_day)
{
  const QDate first(any_day.year(), any_day.month(), 1);
  return {first, first.addMonths(1).addDays(-1), first.addMonths(1)};
}

QDate wage_month(const QDate& return_month)
{
  return ReturnMonth::of(return_month).first.addMonths(-1);
}
