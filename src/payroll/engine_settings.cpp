#include "payroll/engine_settings.h"

#include "db/record_fields.h"

PaySettings read_pay_settings(db::Connection& conn, int company)
{
  const db::Result r = conn.exec(QStringLiteral("SELECT leave_detail, ignore_week_day_off_for_lop, week_day_off, "
                                                "man_hours, night_shift_time FROM brimvaletta WHERE company = $1 LIMIT 1"),
                                 {Value(company)});
  PaySettings s;
  if (r.rows() == 0)
    return s;
  s.leave_detail = fields::flag(r, 0, "leave_detail");
  s.ignore_week_day_off_for_lop = fields::flag(r, 0, "ignore_week_day_off_for_lop");
  bool ok = false;
  const int weekday = fields::text(r, 0, "week_day_off").trimmed().toInt(&ok);
  if (ok && weekday >= 0 && weekday <= 6)
    s.terms.week_day_off = weekday;
  s.terms.man_hours = fields::number(r, 0, "man_hours");
  s.night_shift_time = fields::text(r, 0, "night_shift_time").left(5);
  return s;
}
