// Indexes of the employee and payroll tables. Like the other derived objects they are made by every
// derived-objects run, so existing company databases get them too; each is created only when
// missing and nothing is dropped.
#include "db/catalog.h"
#include "schema/derived_objects.h"
#include "schema/index_maintenance.h"

#include <QRegularExpression>

#include <optional>

namespace schema {

namespace {

// The definition a unique index's statement gives (table, key columns, condition), so that doubled
// keys can be named before the statement fails on them; nullopt for any other statement.
std::optional<IndexDef> unique_index_of(const QString& name, const QString& statement)
{
  static const QRegularExpression form(
    QStringLiteral(R"(^CREATE UNIQUE INDEX (?:IF NOT EXISTS )?\w+ ON (\w+) \(([^)]*)\)(?: WHERE (.*))?$)"),
    QRegularExpression::CaseInsensitiveOption);
  const QRegularExpressionMatch m = form.match(statement);
  if (!m.hasMatch())
    return std::nullopt;
  IndexDef d;
  d.name = name;
  d.table = m.captured(1);
  for (const QString& key : m.captured(2).split(u','))
    d.keys << key.trimmed();
  d.where = m.captured(3);
  d.unique = true;
  return d;
}

} // namespace

DerivedObject index_object(const char* label, const char* statement)
{
  const QString name = QString::fromLatin1(label).toLower();
  const QString text = QString::fromLatin1(statement);
  const std::optional<IndexDef> unique = unique_index_of(name, text);
  return {kHelper, DerivedObject::Kind::Index, QString::fromLatin1(label), QString(),
          [](DerivedContext&) { return QStringList(); },
          [name, text, unique](DerivedContext& dc) {
            if (db::catalog::relation_exists(dc.conn, name))
              return QStringList();
            if (unique)
              if (const QString problem = duplicate_key_problem(dc.conn, *unique); !problem.isEmpty())
                throw db::Error(QStringLiteral("23505"), problem);
            return QStringList{text};
          }};
}

QList<DerivedObject> payroll_index_objects()
{
  return {
    // One employee per company and code: two workstations that give a new employee the same code
    // at the same moment cannot both save it (the second save takes the next code). Where a
    // database already holds two employees under one code, the run reports the failure, and goes
    // on doing so until one of them is given another code.
    index_object("EMPLOYEE_MASTER_CODE",
                 "CREATE UNIQUE INDEX IF NOT EXISTS employee_master_code ON employee_master (company, ecode)"),
    // One regular salary row per employee and month: two workstations preparing the same month at
    // once cannot both add one. Arrear rows of a month are told apart by their period and are not
    // covered. Where a database already holds such doubles the run reports the failure.
    index_object("EMPLOYEE_SALARY_REGULAR",
                 "CREATE UNIQUE INDEX IF NOT EXISTS employee_salary_regular ON employee_salary (company, ecode, mth)"
                 " WHERE salarytype = 'A'"),
    // The payroll engine reads and writes one employee at a time in tables that grow every month:
    // salary rows (earlier deductions of a loan), revisions and the monthly leave accruals.
    index_object("EMPLOYEE_SALARY_EMPLOYEE",
                 "CREATE INDEX IF NOT EXISTS employee_salary_employee ON employee_salary (company, ecode, mth)"),
    index_object("EMPLOYEE_CHANGE_EMPLOYEE",
                 "CREATE INDEX IF NOT EXISTS employee_change_employee ON employee_change (company, ecode, chgdate)"),
    index_object(
      "EMPLOYEE_LEAVE_MASTER_EMPLOYEE",
      "CREATE INDEX IF NOT EXISTS employee_leave_master_employee ON employee_leave_master (company, ecode, mth)"),
    // Payments and receipts are two numbered series per company: a number taken by one workstation
    // can never be saved again by another.
    index_object(
      "EMPLOYEE_LOAN_CASH_NUMBER",
      "CREATE UNIQUE INDEX IF NOT EXISTS employee_loan_cash_number ON employee_loan_cash (company, type, rec_no)"),
    index_object("EMPLOYEE_LOAN_EMPLOYEE",
                 "CREATE INDEX IF NOT EXISTS employee_loan_employee ON employee_loan (company, ecode, loan_field)"),
    // A month's preparation sums the receipts of every loan it recovers: without this the sum
    // reads every receipt of the company for each loan.
    index_object("EMPLOYEE_LOAN_CASH_LOAN",
                 "CREATE INDEX IF NOT EXISTS employee_loan_cash_loan ON employee_loan_cash (company, ecode, loan_number)"),
  };
}

} // namespace schema
