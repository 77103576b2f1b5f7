#include "employees/employee.h"

#include "common/dates.h"
#include "db/record_map.h"
#include "db/catalog.h"
#include "employees/open_end.h"

namespace {

const db::RecordMap<Employee>& employee_map()
{
  static const db::RecordMap<Employee> map = db::RecordMap<Employee>(QStringLiteral("employee_master"))
    .column("company", &Employee::company)
    .column("ecode", &Employee::ecode)
    .column("casual", &Employee::casual)
    .column("initial", &Employee::initial)
    .column("fname", &Employee::fname)
    .column("mname", &Employee::mname)
    .column("lname", &Employee::lname)
    .column("edob", &Employee::edob)
    .column("married", &Employee::married)
    .column("dependents", &Employee::dependents)
    .column("edojgrp", &Employee::edojgrp)
    .column("edoj", &Employee::edoj)
    .column("edol", &Employee::edol)
    .column("leaving_reason", &Employee::leaving_reason)
    .column("egrade", &Employee::egrade)
    .column("elevel", &Employee::elevel)
    .column("edepartment", &Employee::edepartment)
    .column("edesignation", &Employee::edesignation)
    .column("elocation", &Employee::elocation)
    .column("ecategory", &Employee::ecategory)
    .column("eshift", &Employee::eshift)
    .column("time_sheet", &Employee::time_sheet)
    .column("pfpcnt", &Employee::pfpcnt)
    .column("pfceling", &Employee::pfceling)
    .column("pf_emplr_pcnt", &Employee::pf_emplr_pcnt)
    .column("esipcnt", &Employee::esipcnt)
    .column("esi_emplr_pcnt", &Employee::esi_emplr_pcnt)
    .column("epaymentmode", &Employee::epaymentmode)
    .column("stype", &Employee::stype)
    .column("currency", &Employee::currency)
    .column("currency_rate", &Employee::currency_rate)
    .column("ottype", &Employee::ottype)
    .column("otrate", &Employee::otrate)
    .column("dblot", &Employee::dblot)
    .column("nowd", &Employee::nowd)
    .column("wdoff", &Employee::wdoff)
    .column("night_allowance", &Employee::night_allowance)
    .column("mccode", &Employee::mccode)
    .column("salaryac", &Employee::salaryac);
  return map;
}

} // namespace

QList<Employee> employees_from(const db::Result& r)
{
  return employee_map().read(r);
}

QString Employee::display_name() const
{
  return fname.trimmed() + u' ' + mname.trimmed() + u' ' + lname.trimmed();
}

QString normal_code(const QString& code)
{
  return code.trimmed().toUpper();
}

bool active_in_month(const std::optional<QDate>& edoj, const std::optional<QDate>& edol, const QDate& month)
{
  const QDate first = MONTH_FIRST_DATE(month);
  const QDate last = first.addDays(DAYS_IN_MONTH(first) - 1);
  return edoj && *edoj <= last && edol.value_or(kOpenEndDate) >= first;
}

QString active_in_month_sql(const QString& alias, int first_param, int last_param)
{
  return QStringLiteral("%1.edoj <= $%3::date AND COALESCE(%1.edol, DATE '2078-12-31') >= $%2::date")
    .arg(alias)
    .arg(first_param)
    .arg(last_param);
}

std::optional<Employee> load_employee(db::Connection& conn, int company, const QString& code)
{
  const QList<Employee> found = employee_map().select(
    conn, QStringLiteral("company = $1 AND upper(trim(ecode)) = $2 ORDER BY rowpos LIMIT 1"),
    {Value(company), Value(normal_code(code))});
  if (found.isEmpty())
    return std::nullopt;
  return found.first();
}

QStringList active_employee_codes(db::Connection& conn, int company, const QDate& month)
{
  const QDate first = MONTH_FIRST_DATE(month);
  const db::Result r = conn.exec(
    QStringLiteral("SELECT m.ecode FROM employee_master m WHERE m.company = $1 AND COALESCE(m.casual, 0) = 0 AND ")
      + active_in_month_sql(QStringLiteral("m"), 2, 3)
      + QStringLiteral(" ORDER BY rtrim(m.fname) || ' ' || rtrim(COALESCE(m.mname, '')) || ' ' || rtrim(m.lname), "
                       "m.ecode"),
    {Value(company), Value(first), Value(first.addDays(DAYS_IN_MONTH(first) - 1))});
  QStringList codes;
  for (int row = 0; row < r.rows(); ++row)
    codes << r.text(row, 0);
  return codes;
}

void insert_employee(db::Connection& conn, const Employee& e)
{
  Employee stored = e;
  stored.ecode = normal_code(e.ecode);
  employee_map().insert(conn, stored);
}
