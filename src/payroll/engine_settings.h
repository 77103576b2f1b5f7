#pragma once

#include "db/db_connection.h"
#include "payroll/engine_overtime.h"

#include <QString>

// What the payroll engine reads of the company row (table BRIMVALETTA of the company database).
struct PaySettings {
  bool leave_detail = false;               // attendance is kept day by day
  bool ignore_week_day_off_for_lop = false;
  WorkingDayTerms terms;
  QString night_shift_time;                // "hh:mm"
};

// The company's settings; a company without a row gets the defaults.
PaySettings read_pay_settings(db::Connection& conn, int company);
