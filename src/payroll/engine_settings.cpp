/*
 * Reads a company's row once and carries its payroll fields over, parsing the day off from its
 * text.
 */
#include "payroll/engine_settings.h"

#include "common/company_row.h"

PaySettings read_pay_settings(db::Connection& conn, int company)
{
  const std::optional<CompanyRow> row = read_company_row(conn, company);
  PaySettings s;
  if (!row)
    return s;
  s.leave_detail = row->leave_detail;
  s.ignore_week_day_off_for_lop = row->ignore_week_day_off_for_lop;
  bool ok = false;
  // Text such as "7" or "" keeps the default day off.
  const int weekday = row->week_day_off.trimmed().toInt(&ok);
  if (ok && weekday >= 0 && weekday <= 6)
    s.terms.week_day_off = weekday;
  s.terms.man_hours = row->man_hours;
  s.night_shift_time = row->night_shift_time.left(5);
  return s;
}
