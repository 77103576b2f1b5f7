#include "payroll/salary_row.h"

#include "employees/record_fields.h"
#include "db/catalog.h"
#include "payroll/salary_columns.h"

#include <stdexcept>

namespace {

const QStringList kFixed = {
  QStringLiteral("rowpos"), QStringLiteral("company"), QStringLiteral("ecode"), QStringLiteral("mth"),
  QStringLiteral("salmth"), QStringLiteral("salfrm"), QStringLiteral("salto"), QStringLiteral("salarytype"),
  QStringLiteral("calculated"), QStringLiteral("spaid"), QStringLiteral("spaidac"), QStringLiteral("age"),
  QStringLiteral("esipcnt"), QStringLiteral("esi_emplr_pcnt"), QStringLiteral("pfpcnt"), QStringLiteral("pfceling"),
  QStringLiteral("pf_emplr_pcnt"), QStringLiteral("married"), QStringLiteral("dependents"), QStringLiteral("edate"),
  QStringLiteral("esystem"), QStringLiteral("eversion"), QStringLiteral("euser"),
};

SalaryRow row_of(const db::Result& r, int row, const QList<db::catalog::Column>& columns)
{
  using namespace fields;
  SalaryRow s;
  s.rowpos = static_cast<int>(number_or(r, row, "rowpos", 0));
  s.company = static_cast<int>(number_or(r, row, "company", 0));
  s.ecode = text(r, row, "ecode");
  s.mth = date(r, row, "mth").value_or(QDate());
  s.salmth = date(r, row, "salmth").value_or(QDate());
  s.salfrm = date(r, row, "salfrm");
  s.salto = date(r, row, "salto");
  s.salarytype = text(r, row, "salarytype");
  s.calculated = flag(r, row, "calculated");
  s.spaid = date(r, row, "spaid");
  s.spaidac = text(r, row, "spaidac");
  s.age = static_cast<int>(number_or(r, row, "age", 0));
  s.esipcnt = number_or(r, row, "esipcnt", 0);
  s.esi_emplr_pcnt = number_or(r, row, "esi_emplr_pcnt", 0);
  s.pfpcnt = number_or(r, row, "pfpcnt", 0);
  s.pfceling = number_or(r, row, "pfceling", 1);
  s.pf_emplr_pcnt = number_or(r, row, "pf_emplr_pcnt", 0);
  s.married = flag(r, row, "married");
  s.dependents = static_cast<int>(number_or(r, row, "dependents", 0));
  for (const db::catalog::Column& c : columns) {
    if (kFixed.contains(c.name))
      continue;
    const int i = r.column_index(c.name);
    if (c.is_text())
      s.texts.insert(c.name, r.text(row, i));
    else
      s.amounts.insert(c.name, r.is_null(row, i) ? std::nullopt : std::optional<double>(r.value(row, i).toDouble()));
  }
  return s;
}

} // namespace

double SalaryRow::amount(const QString& column) const
{
  return amounts.value(column.toLower()).value_or(0);
}

void SalaryRow::set_amount(const QString& column, std::optional<double> value)
{
  amounts.insert(column.toLower(), value);
}

bool SalaryRow::is_paid() const
{
  return spaid && *spaid != QDate(1900, 1, 1);
}

const QStringList& salary_row_fixed_columns()
{
  return kFixed;
}

std::optional<SalaryRow> load_salary_row(db::Connection& conn, int company, const QString& ecode, const QDate& mth,
                                         const QString& salarytype)
{
  const QString type_test = salarytype == QLatin1String("A") ? QStringLiteral("COALESCE(salarytype, 'A') = $4")
                                                             : QStringLiteral("salarytype = $4");
  const db::Result r = conn.exec(QStringLiteral("SELECT * FROM employee_salary WHERE company = $1 AND upper(ecode) = $2 "
                                                "AND mth = $3::date AND ") + type_test +
                                   QStringLiteral(" ORDER BY rowpos LIMIT 1"),
                                 {Value(company), Value(ecode.trimmed().toUpper()), Value(mth), Value(salarytype)});
  if (r.rows() == 0)
    return std::nullopt;
  return row_of(r, 0, db::catalog::columns(conn, kSalaryTable));
}

void save_salary_row(db::Connection& conn, SalaryRow& row)
{
  const QStringList existing = db::catalog::column_names(conn, kSalaryTable);
  QStringList columns = {
    QStringLiteral("company"), QStringLiteral("ecode"), QStringLiteral("mth"), QStringLiteral("salmth"),
    QStringLiteral("salfrm"), QStringLiteral("salto"), QStringLiteral("salarytype"), QStringLiteral("calculated"),
    QStringLiteral("spaid"), QStringLiteral("spaidac"), QStringLiteral("age"), QStringLiteral("esipcnt"),
    QStringLiteral("esi_emplr_pcnt"), QStringLiteral("pfpcnt"), QStringLiteral("pfceling"),
    QStringLiteral("pf_emplr_pcnt"), QStringLiteral("married"), QStringLiteral("dependents"),
  };
  QList<Value> values = {
    Value(row.company), Value(row.ecode), Value(row.mth), Value(row.salmth), fields::bind(row.salfrm),
    fields::bind(row.salto), Value(row.salarytype), Value(row.calculated ? 1 : 0), fields::bind(row.spaid),
    Value(row.spaidac), Value(row.age), Value(row.esipcnt), Value(row.esi_emplr_pcnt), Value(row.pfpcnt),
    Value(row.pfceling), Value(row.pf_emplr_pcnt), Value(row.married ? 1 : 0), Value(row.dependents),
  };
  auto add_dynamic = [&](const QString& name, const Value& value) {
    const QString column = name.toLower();
    if (kFixed.contains(column) || !existing.contains(column))
      throw std::invalid_argument(QStringLiteral("%1 is not a column of the salary rows").arg(name).toStdString());
    columns << column;
    values << value;
  };
  for (auto it = row.amounts.cbegin(); it != row.amounts.cend(); ++it)
    add_dynamic(it.key(), fields::bind(it.value()));
  for (auto it = row.texts.cbegin(); it != row.texts.cend(); ++it)
    add_dynamic(it.key(), Value(it.value()));

  QStringList params;
  for (int i = 1; i <= values.size(); ++i)
    params << QStringLiteral("$%1").arg(i);
  if (row.rowpos == 0) {
    const db::Result r = conn.exec(QStringLiteral("INSERT INTO employee_salary (%1) VALUES (%2) RETURNING rowpos")
                                     .arg(columns.join(u','), params.join(u',')),
                                   values);
    row.rowpos = static_cast<int>(r.value(0, 0).toInt());
    return;
  }
  values << Value(row.rowpos);
  conn.exec(QStringLiteral("UPDATE employee_salary SET (%1) = ROW(%2) WHERE rowpos = $%3")
              .arg(columns.join(u','), params.join(u','))
              .arg(values.size()),
            values);
}
