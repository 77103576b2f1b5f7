#include "employees/company_settings.h"

CompanySettings company_settings(db::Connection& conn, int company)
{
  const db::Result r = conn.exec(
    QStringLiteral("SELECT COALESCE(auto_emp_code, 0), COALESCE(trim(ac_control), ''), COALESCE(trim(currency), ''), "
                   "COALESCE(trim(comp_country), ''), COALESCE(pf_pcnt, 0) + COALESCE(eps_pcnt, 0), "
                   "COALESCE(employee_esi_pcnt, 0), COALESCE(employer_esi_pcnt, 0) "
                   "FROM brimvaletta WHERE company = $1 LIMIT 1"),
    {Value(company)});
  if (r.rows() == 0)
    return {};
  CompanySettings s;
  s.numeric_codes = r.value(0, 0).toInt() != 0;
  s.accounts_control = !r.text(0, 1).isEmpty();
  s.currency = r.text(0, 2);
  s.country = r.text(0, 3);
  s.pf_pcnt = r.value(0, 4).toDouble();
  s.employee_esi_pcnt = r.value(0, 5).toDouble();
  s.employer_esi_pcnt = r.value(0, 6).toDouble();
  return s;
}
