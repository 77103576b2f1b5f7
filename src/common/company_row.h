#pragma once

#include "db/record_map.h"

#include <QDate>
#include <QString>

#include <optional>

// The pay settings of the company row, as the company's pay settings window edits them: a number
// left empty is Null, and a reader says what Null counts as.
struct CompanyPaySettings {
  int rowpos = 0;
  QString epf_no, epf_bank, epf_bank_address, currency;
  std::optional<double> eps_max, eps_pcnt, pf_pcnt, employee_esi_pcnt, employer_esi_pcnt, max_esi_salary, man_hours,
    leave_start_date, ot_start_date, minimum_gratuity_months, retirement_age, minimum_casual_days_break,
    maximum_casual_days;
  QString week_day_off, night_shift_time, salary_slip_type;
  bool leave_detail = false, ignore_week_day_off_for_lop = false, auto_emp_code = false;
};

// The company row (table brimvaletta) as the modules read it, described once. A company database
// can hold more than one row of a company (sign-in copies rows in from the company list): the
// company's row is always the first by position, whichever module reads it.
struct CompanyRow : CompanyPaySettings {
  int company = 0;
  QString company_name;
  QString company_type; // the modules the company runs ("PAYROLL", "DAIRY", ...)
  QString comp_abvr;
  QString company_dsn; // the data source of the company's database
  QString minversion;
  bool psound = false; // greet the user by voice at sign-in
  QString pan;
  QString company_address;
  QString comp_country;
  QString version;
  QString ac_control;
  QString note_name;
  QString coin_name;
  QString local_language;      // language of the local narration
  std::optional<QDate> aclkdt; // accounts locked up to this day
  std::optional<QDate> bolkdt; // bottling locked up to this day
  bool corporate_ageing = false; // bill-wise work spans every company of the database
  QDate year_from; // the current financial year (sign-in changes it)
  QDate year_to;
};

// The pay settings alone (what their window writes back) and the whole row. Columns that only an
// upgrade adds (the slip type, the ageing flag) stay at their defaults where the table lacks them.
const db::RecordMap<CompanyPaySettings>& pay_settings_map();
const db::RecordMap<CompanyRow>& company_row_map();

// The company's row; nothing when the company has none.
std::optional<CompanyRow> read_company_row(db::Connection& conn, int company);
