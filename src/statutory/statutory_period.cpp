#include "statutory/statutory_period.h"

#include "common/dates.h"

#include <QLocale>

int month_boundaries(const QDate& from, const QDate& to)
{
  return (to.year() - from.year()) * 12 + to.month() - from.month();
}

int months_spanned(const QDate& from, const QDate& to)
{
  return 1 + month_boundaries(from, to);
}

ReturnMonth ReturnMonth::of(const QDate& any_day)
{
  const QDate first = MONTH_FIRST_DATE(any_day);
  return {first, first.addMonths(1).addDays(-1), first.addMonths(1)};
}

QDate wage_month(const QDate& return_month)
{
  return ReturnMonth::of(return_month).first.addMonths(-1);
}

QString english_date(const QDate& date, const QString& format)
{
  return QLocale::c().toString(date, format);
}
