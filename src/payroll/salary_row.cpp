/*
 * Loads and saves one row of the monthly salary table, whose columns are partly fixed and partly
 * made by the company's definitions. The fixed ones go through a record map; the others are sorted
 * by the catalogue's types into maps of amounts and texts under lower-case names. Keyed figures
 * travel apart, as one JSON object in a column of their own, and take precedence over the stored
 * column where keyed_figure_sql reads them. Saving checks the dynamic names against the catalogue
 * before anything is written.
 */
#include "payroll/salary_row.h"

#include "common/dates.h"
#include "db/record_map.h"
#include "employees/audit_stamp.h"
#include "db/catalog.h"
#include "payroll/salary_columns.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>
#include <stdexcept>

// The fixed columns; every other column of the table is a head's, a full-month column or a
// leave code's.
const db::RecordMap<SalaryRow>& salary_row_map()
{
  static const db::RecordMap<SalaryRow> map = db::RecordMap<SalaryRow>(QStringLiteral("employee_salary"))
    .key("rowpos", &SalaryRow::rowpos)
    .column("company", &SalaryRow::company)
    .column("ecode", &SalaryRow::ecode)
    .column("mth", &SalaryRow::mth)
    .column("salmth", &SalaryRow::salmth)
    .column("salfrm", &SalaryRow::salfrm)
    .column("salto", &SalaryRow::salto)
    .column("salarytype", &SalaryRow::salarytype)
    .column("calculated", &SalaryRow::calculated)
    .column("spaid", &SalaryRow::spaid)
    .column("spaidac", &SalaryRow::spaidac)
    .column("age", &SalaryRow::age)
    .column("esipcnt", &SalaryRow::esipcnt)
    .column("esi_emplr_pcnt", &SalaryRow::esi_emplr_pcnt)
    .column("pfpcnt", &SalaryRow::pfpcnt)
    .column("pfceling", &SalaryRow::pfceling)
    .column("pf_emplr_pcnt", &SalaryRow::pf_emplr_pcnt)
    .column("married", &SalaryRow::married)
    .column("dependents", &SalaryRow::dependents);
  return map;
}

namespace {

// The dynamic columns of a stored row, by the catalogue's types.
void read_dynamic(const db::Result& r, int row, const QList<db::catalog::Column>& columns, SalaryRow& s)
{
  // Columns owned by the record map, the audit stamp and the keyed amounts are skipped; otherwise
  // save_salary_row would refuse the loaded row, as it accepts no fixed column among the dynamic
  // ones.
  const QStringList& fixed = salary_row_fixed_columns();
  for (const db::catalog::Column& c : columns) {
    if (fixed.contains(c.name))
      continue;
    const int i = r.column_index(c.name);
    // A Null amount stays an empty optional, so saving writes Null back and not 0.
    if (c.is_text())
      s.texts.insert(c.name, r.text(row, i));
    else
      s.amounts.insert(c.name, r.is_null(row, i) ? std::nullopt : std::optional<double>(r.value(row, i).toDouble()));
  }
}

} // namespace

double SalaryRow::amount(const QString& column) const
{
  // A Null amount and a column the row does not hold both read as 0; code that must tell them
  // apart looks in amounts.
  return amounts.value(column.toLower()).value_or(0);
}

void SalaryRow::set_amount(const QString& column, std::optional<double> value)
{
  // The name is not checked here; save_salary_row throws for one that is not a dynamic column.
  amounts.insert(column.toLower(), value);
}

bool SalaryRow::is_paid() const
{
  return is_paid_day(spaid);
}

const QStringList& salary_row_fixed_columns()
{
  static const QStringList fixed = salary_row_map().names() + audit_columns() + QStringList{kKeyedAmounts};
  return fixed;
}

QMap<QString, std::optional<double>> keyed_amounts_of(const Value& stored)
{
  QMap<QString, std::optional<double>> keyed;
  if (stored.isNull())
    return keyed;
  const QJsonObject object = QJsonDocument::fromJson(stored.toString().toUtf8()).object();
  // An absent name means nothing was keyed, while a name with JSON null means Null was keyed and
  // must stay in the map. A value that is not a number is read as Null too.
  for (auto it = object.constBegin(); it != object.constEnd(); ++it)
    keyed.insert(it.key().toLower(),
                 it.value().isDouble() ? std::optional<double>(it.value().toDouble()) : std::nullopt);
  return keyed;
}

QString keyed_figure_sql(const QString& alias, const QString& column)
{
  // The ? operator asks whether the name is present, so a figure keyed as Null gives Null; a
  // COALESCE would fall back to the column and lose it. The name enters the text unescaped and
  // must be a real column.
  return QStringLiteral("CASE WHEN %1.%2 ? '%3' THEN (%1.%2 ->> '%3')::numeric ELSE %1.%3 END")
    .arg(alias, kKeyedAmounts, column.toLower());
}

Value keyed_amounts_value(const QMap<QString, std::optional<double>>& keyed)
{
  if (keyed.isEmpty())
    return {};
  QJsonObject object;
  for (auto it = keyed.cbegin(); it != keyed.cend(); ++it) {
    // JSON has no form for NaN or infinity.
    if (it.value() && !std::isfinite(*it.value()))
      throw std::invalid_argument(QStringLiteral("%1 is not a finite number").arg(it.key()).toStdString());
    object.insert(it.key().toLower(), it.value() ? QJsonValue(*it.value()) : QJsonValue(QJsonValue::Null));
  }
  return Value(QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact)));
}

std::optional<SalaryRow> load_salary_row(db::Connection& conn, int company, const QString& ecode, const QDate& mth,
                                         const QString& salarytype)
{
  // A row with a Null salarytype counts as type "A", so it is found only when "A" is asked for.
  const QString type_test = salarytype == QLatin1String("A") ? QStringLiteral("COALESCE(salarytype, 'A') = $4")
                                                             : QStringLiteral("salarytype = $4");
  const db::Result r = conn.exec(QStringLiteral("SELECT * FROM employee_salary WHERE company = $1 AND upper(ecode) = $2 "
                                                "AND mth = $3::date AND ") + type_test +
                                   QStringLiteral(" ORDER BY rowpos LIMIT 1"),
                                 {Value(company), Value(ecode.trimmed().toUpper()), Value(mth), Value(salarytype)});
  if (r.rows() == 0)
    return std::nullopt;
  SalaryRow row = salary_row_map().read(r, 0);
  read_dynamic(r, 0, db::catalog::columns(conn, kSalaryTable), row);
  const int keyed = r.column_index(kKeyedAmounts);
  if (keyed >= 0)
    row.keyed = keyed_amounts_of(r.is_null(0, keyed) ? Value() : r.value(0, keyed));
  return row;
}

void save_salary_row(db::Connection& conn, SalaryRow& row)
{
  const QStringList existing = db::catalog::column_names(conn, kSalaryTable);
  const QStringList& fixed = salary_row_fixed_columns();
  QStringList columns;
  QList<Value> values;
  auto add_dynamic = [&](const QString& name, const Value& value) {
    const QString column = name.toLower();
    // Column names cannot be bound as parameters, so only existing ones pass. The throw comes
    // before the insert or update, leaving the table untouched.
    if (fixed.contains(column) || !existing.contains(column))
      throw std::invalid_argument(QStringLiteral("%1 is not a column of the salary rows").arg(name).toStdString());
    columns << column;
    values << value;
  };
  for (auto it = row.amounts.cbegin(); it != row.amounts.cend(); ++it) {
    if (it.value() && !std::isfinite(*it.value()))
      throw std::invalid_argument(QStringLiteral("%1 is not a finite number").arg(it.key()).toStdString());
    add_dynamic(it.key(), it.value() ? Value(*it.value()) : Value());
  }
  for (auto it = row.texts.cbegin(); it != row.texts.cend(); ++it)
    add_dynamic(it.key(), Value(it.value()));
  // Passed on each save: an empty map gives Null, which clears figures keyed earlier.
  columns << kKeyedAmounts;
  values << keyed_amounts_value(row.keyed);
  // A rowpos of 0 marks a row not stored yet.
  if (row.rowpos == 0)
    salary_row_map().insert(conn, row, columns, values);
  else
    salary_row_map().update(conn, row, columns, values);
}
