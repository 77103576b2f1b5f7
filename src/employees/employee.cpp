#include "employees/employee.h"

#include "common/dates.h"
#include "employees/record_fields.h"
#include "employees/open_end.h"

namespace {

// The columns of the struct, in one place for reading and writing.
const QStringList kColumns = {
  QStringLiteral("company"), QStringLiteral("ecode"), QStringLiteral("casual"), QStringLiteral("initial"),
  QStringLiteral("fname"), QStringLiteral("mname"), QStringLiteral("lname"), QStringLiteral("edob"),
  QStringLiteral("married"), QStringLiteral("dependents"), QStringLiteral("edojgrp"), QStringLiteral("edoj"),
  QStringLiteral("edol"), QStringLiteral("leaving_reason"), QStringLiteral("egrade"), QStringLiteral("elevel"),
  QStringLiteral("edepartment"), QStringLiteral("edesignation"), QStringLiteral("elocation"),
  QStringLiteral("ecategory"), QStringLiteral("eshift"), QStringLiteral("time_sheet"), QStringLiteral("pfpcnt"),
  QStringLiteral("pfceling"), QStringLiteral("pf_emplr_pcnt"), QStringLiteral("esipcnt"),
  QStringLiteral("esi_emplr_pcnt"), QStringLiteral("epaymentmode"), QStringLiteral("stype"),
  QStringLiteral("currency"), QStringLiteral("currency_rate"), QStringLiteral("ottype"), QStringLiteral("otrate"),
  QStringLiteral("dblot"), QStringLiteral("nowd"), QStringLiteral("wdoff"), QStringLiteral("night_allowance"),
  QStringLiteral("mccode"), QStringLiteral("salaryac"),
};

QList<Value> values_of(const Employee& e)
{
  using fields::bind;
  return {
    Value(e.company), Value(normal_code(e.ecode)), Value(e.casual ? 1 : 0), Value(e.initial), Value(e.fname),
    Value(e.mname), Value(e.lname), bind(e.edob), Value(e.married ? 1 : 0), Value(e.dependents),
    bind(e.edojgrp), bind(e.edoj), bind(e.edol), Value(e.leaving_reason), Value(e.egrade), Value(e.elevel),
    Value(e.edepartment), Value(e.edesignation), Value(e.elocation), Value(e.ecategory), Value(e.eshift),
    Value(e.time_sheet), Value(e.pfpcnt), Value(e.pfceling ? 1 : 0), Value(e.pf_emplr_pcnt), Value(e.esipcnt),
    Value(e.esi_emplr_pcnt), Value(e.epaymentmode), Value(e.stype), Value(e.currency), Value(e.currency_rate),
    Value(e.ottype), Value(e.otrate), Value(e.dblot ? 1 : 0), Value(e.nowd), Value(e.wdoff),
    Value(e.night_allowance), Value(e.mccode), Value(e.salaryac),
  };
}

} // namespace

Employee employee_from_row(const db::Result& r, int row)
{
  using namespace fields;
  Employee e;
  e.company = static_cast<int>(number_or(r, row, "company", 0));
  e.ecode = text(r, row, "ecode");
  e.casual = flag(r, row, "casual");
  e.initial = text(r, row, "initial");
  e.fname = text(r, row, "fname");
  e.mname = text(r, row, "mname");
  e.lname = text(r, row, "lname");
  e.edob = date(r, row, "edob");
  e.married = flag(r, row, "married");
  e.dependents = static_cast<int>(number_or(r, row, "dependents", 0));
  e.edojgrp = date(r, row, "edojgrp");
  e.edoj = date(r, row, "edoj");
  e.edol = date(r, row, "edol");
  e.leaving_reason = text(r, row, "leaving_reason");
  e.egrade = text(r, row, "egrade");
  e.elevel = text(r, row, "elevel");
  e.edepartment = text(r, row, "edepartment");
  e.edesignation = text(r, row, "edesignation");
  e.elocation = text(r, row, "elocation");
  e.ecategory = text(r, row, "ecategory");
  e.eshift = text(r, row, "eshift");
  e.time_sheet = text(r, row, "time_sheet");
  e.pfpcnt = number_or(r, row, "pfpcnt", 0);
  e.pfceling = flag(r, row, "pfceling", true);
  e.pf_emplr_pcnt = number_or(r, row, "pf_emplr_pcnt", 0);
  e.esipcnt = number_or(r, row, "esipcnt", 0);
  e.esi_emplr_pcnt = number_or(r, row, "esi_emplr_pcnt", 0);
  e.epaymentmode = text(r, row, "epaymentmode");
  e.stype = text(r, row, "stype");
  e.currency = text(r, row, "currency");
  e.currency_rate = number_or(r, row, "currency_rate", 1);
  e.ottype = text(r, row, "ottype");
  e.otrate = number_or(r, row, "otrate", 0);
  e.dblot = flag(r, row, "dblot");
  e.nowd = text(r, row, "nowd");
  e.wdoff = text(r, row, "wdoff");
  e.night_allowance = number_or(r, row, "night_allowance", 0);
  e.mccode = text(r, row, "mccode");
  e.salaryac = text(r, row, "salaryac");
  return e;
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
  const db::Result r = conn.exec(QStringLiteral("SELECT %1 FROM employee_master WHERE company = $1 "
                                                "AND upper(trim(ecode)) = $2 ORDER BY rowpos LIMIT 1")
                                   .arg(kColumns.join(u',')),
                                 {Value(company), Value(normal_code(code))});
  if (r.rows() == 0)
    return std::nullopt;
  return employee_from_row(r, 0);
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
  QStringList params;
  for (int i = 1; i <= kColumns.size(); ++i)
    params << QStringLiteral("$%1").arg(i);
  conn.exec(QStringLiteral("INSERT INTO employee_master (%1) VALUES (%2)")
              .arg(kColumns.join(u','), params.join(u',')),
            values_of(e));
}
