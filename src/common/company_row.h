#pragma once

#include "db/record_map.h"

#include <QDate>
#include <QString>

#include <optional>

// The company row (table brimvaletta) as the modules read it, described once. A company database
// can hold more than one row of a company (sign-in copies rows in from the company list): the
// company's row is always the first by position, whichever module reads it.
struct CompanyRow {
  int rowpos = 0;
  int company = 0;
  QString company_name;
  QString company_type; // the modules the company runs ("PAYROLL", "DAIRY", ...)
  QString company_address;
  QString comp_country;
  QString currency;
  QString version;
  QString ac_control;
  bool auto_emp_code = false;
  std::optional<QDate> aclkdt; // accounts locked up to this day
  std::optional<QDate> bolkdt; // bottling locked up to this day
  // Pay settings.
  bool leave_detail = false;
  bool ignore_week_day_off_for_lop = false;
  QString week_day_off;
  std::optional<double> man_hours;
  QString night_shift_time;
  QString epf_no;
  double pf_pcnt = 0;
  double eps_pcnt = 0;
  double eps_max = 0;
  double employee_esi_pcnt = 0;
  double employer_esi_pcnt = 0;
  int minimum_gratuity_months = 0;
  int retirement_age = 60;
};

const db::RecordMap<CompanyRow>& company_row_map();

// The company's row; nothing when the company has none.
std::optional<CompanyRow> read_company_row(db::Connection& conn, int company);
