/*
 * Reduces the company row to the settings the employee windows need, trimming texts and turning
 * missing percentages into 0.
 */
#include "employees/company_settings.h"

#include "common/company_row.h"

CompanySettings company_settings(db::Connection& conn, int company)
{
  const std::optional<CompanyRow> row = read_company_row(conn, company);
  if (!row)
    return {};
  CompanySettings s;
  s.numeric_codes = row->auto_emp_code;
  s.accounts_control = !row->ac_control.trimmed().isEmpty();
  s.currency = row->currency.trimmed();
  s.country = row->comp_country.trimmed();
  // The two rates are added, so 3.67 and 8.33 give 12.
  s.pf_pcnt = row->pf_pcnt.value_or(0) + row->eps_pcnt.value_or(0);
  s.employee_esi_pcnt = row->employee_esi_pcnt.value_or(0);
  s.employer_esi_pcnt = row->employer_esi_pcnt.value_or(0);
  return s;
}
