/*
 * Sets up the company list and company databases: each is created over a maintenance connection,
 * then opened on a connection of its own and given the base tables. A company database gets its
 * first rows in one transaction, then the full upgrade, and last a setting that needs an upgraded
 * column. The list database instead runs just the layout steps of its company table. Creation is
 * not undone on a later error, so the new database then remains on the server.
 */
#include "schema/company_databases.h"

#include "schema/base_ddl.h"
#include "schema/financial_year.h"
#include "schema/starter_accounts.h"

namespace schema {
namespace {

// An empty `dbname` opens the database the source itself names. Otherwise the name is replaced in
// a copy, so the caller's source stays as it was for the next connection.
db::Connection connect(const ServerLogin& server, const QString& dbname)
{
  db::DataSource source = server.source;
  if (!dbname.isEmpty())
    source.insert(QStringLiteral("dbname"), dbname);
  db::Connection conn;
  conn.open(dbname.isEmpty() ? source.value(QStringLiteral("dbname")) : dbname, source, server.login,
            server.password);
  return conn;
}

db::Connection create_database(const ServerLogin& server, const QString& dbname)
{
  // A database name cannot be a bound value and is joined into the statement as text, so this
  // check has to come before it.
  if (!db::is_safe_identifier(dbname))
    throw db::Error(QString(), QStringLiteral("\"%1\" is not a valid database name").arg(dbname));
  db::Connection admin = connect(server, {});
  // Runs outside a transaction, as PostgreSQL refuses CREATE DATABASE inside one. A session cannot
  // switch databases either, hence the second connection returned.
  admin.exec(QStringLiteral("CREATE DATABASE ") + dbname);
  return connect(server, dbname);
}

} // namespace

NewCompany example_company(const QDate& today, const QString& data_source)
{
  NewCompany company;
  company.number = 1;
  company.name = QStringLiteral("Example Company (sample)");
  company.data_source = data_source;
  // January to March belong to the year that began the April before: 15 February 2025 gives 1
  // April 2024 to 31 March 2025, while 1 April 2025 already starts the next.
  const int first_year = today.month() >= 4 ? today.year() : today.year() - 1;
  company.year_from = QDate(first_year, 4, 1);
  company.year_to = QDate(first_year + 1, 3, 31);
  company.day_by_day_attendance = true;
  return company;
}

void create_company_list_database(const ServerLogin& server, const QString& dbname)
{
  db::Connection conn = create_database(server, dbname);
  run_base_ddl(conn, QStringLiteral("_company"));
  // The list keeps the company table in the same layout as the company databases.
  for (const SchemaStep& step : schema_steps()) {
    if (!step.sql || step.kind != SchemaStep::Kind::Layout || step.table != QLatin1String("brimvaletta"))
      continue;
    // Each step commits by itself, so a later one builds on finished changes. An error is not
    // caught here and ends the loop, whereas the company upgrade records it and goes on.
    db::Transaction tx(conn);
    conn.exec(step.sql(StepValues{}));
    tx.commit();
  }
}

void add_company_to_list(db::Connection& list, const NewCompany& company, const QString& version)
{
  // $7 appears twice, so `version` and `minversion` start out equal.
  list.exec(QStringLiteral("INSERT INTO brimvaletta (company, company_name, company_dsn, company_type, "
                           "year_from, year_to, version, minversion) VALUES ($1, $2, $3, $4, $5, $6, $7, $7)"),
            {Value(company.number), Value(company.name), Value(company.data_source), Value(company.company_type),
             Value(company.year_from.toString(Qt::ISODate)), Value(company.year_to.toString(Qt::ISODate)),
             Value(version)});
}

UpgradeReport create_company_database(const ServerLogin& server, const QString& dbname,
                                      const NewCompany& company, const QString& version)
{
  db::Connection conn = create_database(server, dbname);
  run_base_ddl(conn);
  {
    // The company row, its year, the control row and the starter accounts are committed together,
    // before the upgrade starts its own transactions on this connection.
    db::Transaction tx(conn);
    // $5 is used twice: the work date starts on the first day of the financial year.
    conn.exec(QStringLiteral("INSERT INTO brimvaletta (company, company_name, company_dsn, company_type, "
                             "year_from, year_to, work_date) VALUES ($1, $2, $3, $4, $5, $6, $5)"),
              {Value(company.number), Value(company.name), Value(company.data_source),
               Value(company.company_type), Value(company.year_from.toString(Qt::ISODate)),
               Value(company.year_to.toString(Qt::ISODate))});
    conn.exec(QStringLiteral("INSERT INTO financial_year (company, year_from, year_to) VALUES ($1, $2, $3)"),
              {Value(company.number), Value(company.year_from.toString(Qt::ISODate)),
               Value(company.year_to.toString(Qt::ISODate))});
    add_year_group_columns(conn, YearSpan{company.year_from, company.year_to});
    // The control row the sign-in opens for every company (tax numbers, posting accounts).
    conn.exec(QStringLiteral("INSERT INTO bottle_control (company) VALUES ($1)"), {Value(company.number)});
    // Before the upgrade, which fills the accounts' later columns as it does for every account.
    add_starter_accounts(conn);
    tx.commit();
  }
  const StepValues values{company.number, QString(), version};
  // Steps that fail do not throw but come back in the report, so the caller has to read it to know
  // whether the layout is complete.
  UpgradeReport report = upgrade_company_database(conn, values, QDate::currentDate());
  // The setting's column comes with the upgrade.
  if (company.day_by_day_attendance)
    conn.exec(QStringLiteral("UPDATE brimvaletta SET leave_detail = 1 WHERE company = $1"), {Value(company.number)});
  return report;
}

} // namespace schema
