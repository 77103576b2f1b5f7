/*
 * Reads and writes the rows of employee_master and answers who is in service in a given period.
 * One column map serves selecting, reading, inserting and updating, while the insurance number and
 * the audit stamp travel beside it as extra columns. Queries for whole employees go through
 * select_employees and employees_from, so they fill the same fields. Codes are normalised by
 * normal_code on saving and on lookup, and the service rule exists twice, in C++ and as SQL, which
 * must agree.
 */
#include "employees/employee.h"

#include "db/column_of.h"
#include "common/dates.h"
#include "db/record_map.h"
#include "db/catalog.h"
#include "employees/open_end.h"

// Every column but ESINO, which is Null when there is none and so is written beside the map.
const db::RecordMap<Employee>& employee_map()
{
  // Built once, on the first call, and shared from then on. A new mapped field needs its line here
  // to be both loaded and saved.
  static const db::RecordMap<Employee> map = db::RecordMap<Employee>(QStringLiteral("employee_master"))
    .key("rowpos", &Employee::rowpos)
    .column("company", &Employee::company)
    .column("ecode", &Employee::ecode)
    .column("casual", &Employee::casual)
    .column("initial", &Employee::initial)
    .column("fname", &Employee::fname)
    .column("mname", &Employee::mname)
    .column("lname", &Employee::lname)
    .column("religon", &Employee::religon)
    .column("father_name", &Employee::father_name)
    .column("emergencytel", &Employee::emergencytel)
    .column("edob", &Employee::edob)
    .column("nationality", &Employee::nationality)
    .column("married", &Employee::married)
    .column("contract_employee", &Employee::contract_employee)
    .column("email", &Employee::email)
    .column("equalification", &Employee::equalification)
    .column("padd1", &Employee::padd1)
    .column("padd2", &Employee::padd2)
    .column("pcity", &Employee::pcity)
    .column("pstate", &Employee::pstate)
    .column("ppin", &Employee::ppin)
    .column("pphone", &Employee::pphone)
    .column("cadd1", &Employee::cadd1)
    .column("cadd2", &Employee::cadd2)
    .column("ccity", &Employee::ccity)
    .column("cstate", &Employee::cstate)
    .column("cpin", &Employee::cpin)
    .column("cphone", &Employee::cphone)
    .column("adhar", &Employee::adhar)
    .column("tpin", &Employee::tpin)
    .column("ppno", &Employee::ppno)
    .column("dlno", &Employee::dlno)
    .column("otherid", &Employee::otherid)
    .column("edojgrp", &Employee::edojgrp)
    .column("edoj", &Employee::edoj)
    .column("edop", &Employee::edop)
    .column("edoc", &Employee::edoc)
    .column("edol", &Employee::edol)
    .column("leaving_reason", &Employee::leaving_reason)
    .column("edoi", &Employee::edoi)
    .column("egrade", &Employee::egrade)
    .column("elevel", &Employee::elevel)
    .column("edepartment", &Employee::edepartment)
    .column("edesignation", &Employee::edesignation)
    .column("elocation", &Employee::elocation)
    .column("ecategory", &Employee::ecategory)
    .column("eshift", &Employee::eshift)
    .column("time_sheet", &Employee::time_sheet)
    .column("pfno", &Employee::pfno)
    .column("pfpcnt", &Employee::pfpcnt)
    .column("pfceling", &Employee::pfceling)
    .column("pf_emplr_pcnt", &Employee::pf_emplr_pcnt)
    .column("esipcnt", &Employee::esipcnt)
    .column("esi_emplr_pcnt", &Employee::esi_emplr_pcnt)
    .column("dependents", &Employee::dependents)
    .column("despensery", &Employee::despensery)
    .column("gratuity_pcnt", &Employee::gratuity_pcnt)
    .column("epaymentmode", &Employee::epaymentmode)
    .column("bankac", &Employee::bankac)
    .column("bankacname", &Employee::bankacname)
    .column("bankcode", &Employee::bankcode)
    .column("bankname", &Employee::bankname)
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
    .column("salaryac", &Employee::salaryac)
    .column("imprestac", &Employee::imprestac)
    .column("advanceac", &Employee::advanceac);
  return map;
}

namespace {

const QString kEsino = QStringLiteral("esino");

// A number of blanks only is stored as Null, and other numbers are stored trimmed.
Value esino_value(const Employee& e)
{
  const QString number = e.esino.trimmed();
  return number.isEmpty() ? Value() : Value(number);
}

// The audit stamp's columns and the insurance number, beside the mapped columns.
QStringList extra_columns(const AuditStamp& stamp)
{
  // A stamp without a valid time means the audit columns are not written at all. extra_values
  // makes the same test, and the two must change together: they give either one entry each or
  // five, with the insurance number first.
  return stamp.when.isValid() ? QStringList{kEsino} + audit_columns() : QStringList{kEsino};
}

QList<Value> extra_values(const Employee& e, const AuditStamp& stamp)
{
  QList<Value> values{esino_value(e)};
  if (stamp.when.isValid())
    values += audit_values(stamp);
  return values;
}

QList<Employee> select_employees(db::Connection& conn, const QString& where, const QList<Value>& params)
{
  // `where` is appended after arg has run, so a percent sign in it is left alone. It may also
  // carry an ORDER BY, as the callers here do.
  return employees_from(conn.exec(QStringLiteral("SELECT %1, esino FROM employee_master WHERE ")
                                    .arg(employee_map().select_list())
                                  + where,
                                  params));
}

} // namespace

QList<Employee> employees_from(const db::Result& r)
{
  QList<Employee> list = employee_map().read(r);
  // A query that did not select the number is accepted too; the field is then left as the map's
  // reading made it.
  const int esino = r.column_index(kEsino);
  if (esino >= 0)
    for (int row = 0; row < list.size(); ++row)
      list[row].esino = r.text(row, esino);
  return list;
}

QList<NamedEmployee> named_employees_from(const db::Result& r)
{
  // The name is an extra column of the caller's query, matched to the employees by row number.
  // Without that column each name is empty.
  const int name = r.column_index(QStringLiteral("name"));
  QList<NamedEmployee> list;
  const QList<Employee> employees = employees_from(r);
  list.reserve(employees.size());
  for (int row = 0; row < employees.size(); ++row)
    list << NamedEmployee{employees[row], name < 0 ? QString() : r.text(row, name)};
  return list;
}

QString Employee::display_name() const
{
  // The separators stay even when a part is blank: "A", "" and "C" give "A  C" with two spaces.
  // active_employee_codes sorts by a key built in the same way.
  return fname.trimmed() + u' ' + mname.trimmed() + u' ' + lname.trimmed();
}

QString Employee::full_name() const
{
  QStringList parts;
  // Blank parts are dropped with their separator, so "A", "" and "C" give "A C" with one space.
  for (const QString& part : {fname.trimmed(), mname.trimmed(), lname.trimmed()})
    if (!part.isEmpty())
      parts << part;
  return parts.join(u' ');
}

QString normal_code(const QString& code)
{
  // Saving and lookup both pass through here, so " ab12 " finds the employee saved as "AB12".
  return code.trimmed().toUpper();
}

bool active_in_month(const std::optional<QDate>& edoj, const std::optional<QDate>& edol, const QDate& month)
{
  const QDate first = MONTH_FIRST_DATE(month);
  const QDate last = first.addDays(DAYS_IN_MONTH(first) - 1);
  // One day of service within the month is enough: for June, joining on the 30th or leaving on the
  // 1st both count. Without a joining date the employee is never active; without a leaving date
  // the open end date stands in for it.
  return edoj && *edoj <= last && edol.value_or(kOpenEndDate) >= first;
}

namespace {

QString column_of_alias(const QString& alias, const char* column)
{
  // An empty alias gives the bare column name, for queries on a single table.
  return (alias.isEmpty() ? QString() : alias + u'.') + QLatin1String(column);
}

} // namespace

QString in_service_sql(const QString& alias, int first_param, int last_param)
{
  // The SQL form of active_in_month, taking parameter numbers rather than dates. With alias "m"
  // and parameters 2 and 3 it tests m.edoj against $3, the last day, and m.edol against $2, the
  // first. A Null joining date makes the comparison Null, so that row drops out as it does in C++.
  return QStringLiteral("%1 <= $%2::date AND ").arg(column_of_alias(alias, "edoj")).arg(last_param)
         + not_left_before_sql(alias, first_param);
}

QString not_left_before_sql(const QString& alias, int day_param)
{
  // Leaving on the day itself still passes. The same open end date as in active_in_month replaces
  // a Null leaving date, which would otherwise fail the comparison.
  return QStringLiteral("COALESCE(%1, DATE '%2') >= $%3::date")
    .arg(column_of_alias(alias, "edol"), kOpenEndDate.toString(Qt::ISODate))
    .arg(day_param);
}

std::optional<Employee> load_employee(db::Connection& conn, int company, const QString& code)
{
  // Should several rows match, the one with the lowest rowpos is taken, so repeated calls agree on
  // the row.
  const QList<Employee> found = select_employees(
    conn, kRowsOfEmployee + QStringLiteral(" ORDER BY rowpos LIMIT 1"),
    {Value(company), Value(normal_code(code))});
  if (found.isEmpty())
    return std::nullopt;
  return found.first();
}

QList<Employee> employees_of_kind(db::Connection& conn, int company, bool casual)
{
  // A Null casual flag counts as 0, so such rows are listed with the regular employees.
  return select_employees(conn, QStringLiteral("company = $1 AND COALESCE(casual, 0) = $2 ORDER BY ecode"),
                          {Value(company), Value(casual ? 1 : 0)});
}

QList<Employee> company_employees(db::Connection& conn, int company)
{
  return select_employees(conn, QStringLiteral("company = $1 ORDER BY fname, mname, lname, ecode"), {Value(company)});
}

QStringList active_employee_codes(db::Connection& conn, int company, const QDate& month)
{
  const QDate first = MONTH_FIRST_DATE(month);
  // Casual employees are left out. The middle name is coalesced because joining a Null with ||
  // would make the whole sort key Null; the code settles the order of equal names.
  const db::Result r = conn.exec(
    QStringLiteral("SELECT m.ecode FROM employee_master m WHERE m.company = $1 AND COALESCE(m.casual, 0) = 0 AND ")
      + in_service_sql(QStringLiteral("m"), 2, 3)
      + QStringLiteral(" ORDER BY rtrim(m.fname) || ' ' || rtrim(COALESCE(m.mname, '')) || ' ' || rtrim(m.lname), "
                       "m.ecode"),
    {Value(company), Value(first), Value(first.addDays(DAYS_IN_MONTH(first) - 1))});
  return db::column_of(r);
}

void insert_employee(db::Connection& conn, Employee& e, const AuditStamp& stamp)
{
  // Normalised in the caller's object, which therefore holds the code as stored after the call.
  e.ecode = normal_code(e.ecode);
  employee_map().insert(conn, e, extra_columns(stamp), extra_values(e, stamp));
}

void update_employee(db::Connection& conn, const Employee& e, const AuditStamp& stamp)
{
  // Works on a copy, so here the caller's employee keeps the code as it was typed.
  Employee stored = e;
  stored.ecode = normal_code(e.ecode);
  employee_map().update(conn, stored, extra_columns(stamp), extra_values(stored, stamp));
}
