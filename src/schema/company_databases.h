#pragma once

#include "db/db_connection.h"
#include "schema/check_database.h"

#include <QDate>
#include <QString>

namespace schema {

// A company to set up: its number, name, data source and current financial year.
struct NewCompany {
  int number = 0;
  QString name;
  QString data_source;
  QDate year_from;
  QDate year_to;
  QString company_type = QStringLiteral("PAYROLL");
  bool day_by_day_attendance = false; // the salary's days come from the attendance register
};

// The first company of a new installation: number 1, a name that says it is an example, the
// financial year (1 April to 31 March) that holds `today`, and its days kept day by day, so that
// the days a new user marks in the attendance window are the days its salary pays.
NewCompany example_company(const QDate& today, const QString& data_source);

// The server to create databases on: a data source of its maintenance database and a login that
// may create databases.
struct ServerLogin {
  db::DataSource source;
  QString login;
  QString password;
};

// Creates the company-list database `dbname` with its company table in the current layout.
// Throws db::Error (also for a name that is not a plain identifier).
void create_company_list_database(const ServerLogin& server, const QString& dbname);

// Adds the company's row to the company list, stamped with `version`.
void add_company_to_list(db::Connection& list, const NewCompany& company, const QString& version);

// Creates the company database `dbname`: the base tables, the company row and its financial year,
// the starter chart of accounts (starter_accounts.h), then the schema upgrade with the derived
// objects. Returns what the upgrade could not do; throws db::Error when the database cannot be
// made at all.
UpgradeReport create_company_database(const ServerLogin& server, const QString& dbname,
                                      const NewCompany& company, const QString& version);

} // namespace schema
