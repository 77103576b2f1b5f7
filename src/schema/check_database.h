#pragma once

#include "db/db_connection.h"
#include "schema/schema_steps.h"

#include <QList>
#include <QString>
#include <QStringList>

struct AppContext;

namespace schema {

// A step or derived object that failed, with the company and the database's message.
struct UpgradeFailure {
  int company = 0;
  int step = 0;     // 0 for a derived object or a work table
  QString what;     // the derived object or work table; empty for a step
  QString message;
};

struct UpgradeReport {
  int companies_upgraded = 0;
  QStringList unreachable;         // data sources that could not be opened
  QList<UpgradeFailure> failures;  // every failure, in run order
};

// Brings one open company database to the current layout: drops the derived views, runs every
// step in number order (each in its own transaction; a failing step is recorded and skipped),
// creates the derived objects again and removes stale work tables.
// `step` is called as the run advances (for a progress window).
UpgradeReport upgrade_company_database(db::Connection& conn, const StepValues& values, const QDate& today,
                                       const std::function<void()>& step = {});

// The schema upgrade run. With the company connection open (ctx.CS_BRIMVALETTA) it upgrades the
// signed-in company, `connection` being that company connection, and ends with a summary of the
// failed steps. Otherwise `connection` is the company list: every company of the list is upgraded
// through its own data source, tried with the installation's logins in order, and each list row
// whose database was upgraded (or that is the list's own data source) is stamped with `version`.
UpgradeReport CHECK_DATABASE(AppContext& ctx, db::Connection& connection, const QString& version);

// The text of the end-of-run summary.
QString upgrade_summary(const UpgradeReport& report);

} // namespace schema
