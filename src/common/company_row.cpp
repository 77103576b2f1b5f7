#include "common/company_row.h"

const db::RecordMap<CompanyRow>& company_row_map()
{
  using C = CompanyRow;
  static const db::RecordMap<C> map = db::RecordMap<C>(QStringLiteral("brimvaletta"))
    .key("rowpos", &C::rowpos)
    .column("company", &C::company)
    .column("company_name", &C::company_name)
    .column("company_type", &C::company_type)
    .column("company_address", &C::company_address)
    .column("comp_country", &C::comp_country)
    .column("currency", &C::currency)
    .column("version", &C::version)
    .column("ac_control", &C::ac_control)
    .column("auto_emp_code", &C::auto_emp_code)
    .column("aclkdt", &C::aclkdt)
    .column("bolkdt", &C::bolkdt)
    .column("leave_detail", &C::leave_detail)
    .column("ignore_week_day_off_for_lop", &C::ignore_week_day_off_for_lop)
    .column("week_day_off", &C::week_day_off)
    .column("man_hours", &C::man_hours)
    .column("night_shift_time", &C::night_shift_time)
    .column("epf_no", &C::epf_no)
    .column("pf_pcnt", &C::pf_pcnt)
    .column("eps_pcnt", &C::eps_pcnt)
    .column("eps_max", &C::eps_max)
    .column("employee_esi_pcnt", &C::employee_esi_pcnt)
    .column("employer_esi_pcnt", &C::employer_esi_pcnt)
    .column("minimum_gratuity_months", &C::minimum_gratuity_months)
    .column("retirement_age", &C::retirement_age);
  return map;
}

std::optional<CompanyRow> read_company_row(db::Connection& conn, int company)
{
  const QList<CompanyRow> rows =
    company_row_map().select(conn, QStringLiteral("company = $1 ORDER BY rowpos LIMIT 1"), {Value(company)});
  if (rows.isEmpty())
    return std::nullopt;
  return rows.first();
}
