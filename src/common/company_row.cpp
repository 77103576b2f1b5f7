/*
 * Maps the table brimvaletta onto two structs and reads one company's row from it. A shared
 * template adds the key and the pay columns to either map, so the pay settings and the whole row
 * can't disagree on a column name. The whole-row map then chains its own columns onto that result,
 * and the reader runs a query and hands its first record to that map.
 */
#include "common/company_row.h"

namespace {

// The pay columns, listed once for the pay settings and for the whole row that contains them.
template <typename R>
db::RecordMap<R> with_pay_columns(db::RecordMap<R> map)
{
  using S = CompanyPaySettings;
  using N = std::optional<double>;
  // The chain's type depends on R, so the template keyword is required before column<...>. The
  // pointers belong to CompanyPaySettings even when R is CompanyRow, which works because
  // CompanyRow derives from it; a field moved out of the base no longer compiles here.
  return map.key("rowpos", &S::rowpos)
    .template column<QString>("epf_no", &S::epf_no)
    .template column<QString>("epf_bank", &S::epf_bank)
    .template column<QString>("epf_bank_address", &S::epf_bank_address)
    .template column<N>("eps_max", &S::eps_max)
    .template column<N>("eps_pcnt", &S::eps_pcnt)
    .template column<N>("pf_pcnt", &S::pf_pcnt)
    .template column<N>("employee_esi_pcnt", &S::employee_esi_pcnt)
    .template column<N>("employer_esi_pcnt", &S::employer_esi_pcnt)
    .template column<N>("max_esi_salary", &S::max_esi_salary)
    .template column<N>("man_hours", &S::man_hours)
    .template column<N>("leave_start_date", &S::leave_start_date)
    .template column<N>("ot_start_date", &S::ot_start_date)
    .template column<QString>("currency", &S::currency)
    .template column<N>("minimum_gratuity_months", &S::minimum_gratuity_months)
    .template column<N>("retirement_age", &S::retirement_age)
    .template column<N>("minimum_casual_days_break", &S::minimum_casual_days_break)
    .template column<N>("maximum_casual_days", &S::maximum_casual_days)
    .template column<QString>("week_day_off", &S::week_day_off)
    .template column<QString>("night_shift_time", &S::night_shift_time)
    .template column<QString>("salary_slip_type", &S::salary_slip_type)
    .template column<bool>("leave_detail", &S::leave_detail)
    .template column<bool>("ignore_week_day_off_for_lop", &S::ignore_week_day_off_for_lop)
    .template column<bool>("auto_emp_code", &S::auto_emp_code);
}

} // namespace

const db::RecordMap<CompanyPaySettings>& pay_settings_map()
{
  // Built on the first call and kept until the program ends, so callers may hold the reference.
  static const db::RecordMap<CompanyPaySettings> map =
    with_pay_columns(db::RecordMap<CompanyPaySettings>(QStringLiteral("brimvaletta")));
  return map;
}

const db::RecordMap<CompanyRow>& company_row_map()
{
  using C = CompanyRow;
  // Here the record type is concrete, so no template keyword is needed. The two financial year
  // columns are declared read_only, unlike the others.
  static const db::RecordMap<C> map = with_pay_columns(db::RecordMap<C>(QStringLiteral("brimvaletta")))
    .column("company", &C::company)
    .column("company_name", &C::company_name)
    .column("company_type", &C::company_type)
    .column("comp_abvr", &C::comp_abvr)
    .column("company_dsn", &C::company_dsn)
    .column("minversion", &C::minversion)
    .column("psound", &C::psound)
    .column("pan", &C::pan)
    .column("company_address", &C::company_address)
    .column("comp_country", &C::comp_country)
    .column("version", &C::version)
    .column("ac_control", &C::ac_control)
    .column("note_name", &C::note_name)
    .column("coin_name", &C::coin_name)
    .column("local_language", &C::local_language)
    .column("aclkdt", &C::aclkdt)
    .column("bolkdt", &C::bolkdt)
    .column("corporate_ageing", &C::corporate_ageing)
    .read_only("year_from", &C::year_from)
    .read_only("year_to", &C::year_to);
  return map;
}

// With rows of the same company at rowpos 3 and 7, the one at 3 is returned. The company number
// travels as a bound parameter, not as part of the SQL text.
std::optional<CompanyRow> read_company_row(db::Connection& conn, int company)
{
  // Every column, so that one the table lacks is passed over.
  const db::Result r =
    conn.exec(QStringLiteral("SELECT * FROM brimvaletta WHERE company = $1 ORDER BY rowpos LIMIT 1"), {Value(company)});
  if (r.rows() == 0)
    return std::nullopt;
  return company_row_map().read(r, 0);
}
