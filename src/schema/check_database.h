#pragma once

#include "db/db_connection.h"
#include "schema/schema_progress.h"
#include "schema/schema_steps.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

struct AppContext;

namespace schema {

// The upgrade's own database logins, in the order they are tried on a company database: pairs 8
// to 14 of the installation's logins (DATA/logins.conf), apart from the sign-in's pairs 1 to 7.
// When none of them is set, the data source's own login is used.
inline constexpr int kUpgradeFirstLoginPair = 8;
inline constexpr int kUpgradeLoginPairs = 7;

// A step, derived object or other stage of the run that failed, with the company and the
// database's message.
struct UpgradeFailure {
  enum class Kind { Step, DerivedObject, Other };
  int company = 0;
  Kind kind = Kind::Other;
  int step = 0;     // the step's number (Kind::Step)
  QString what;     // the derived object or the stage of the run; empty for a step
  QString message;
  QString sqlstate;
  // The table another workstation held, when a step waited for it or a derived object reads it
  // (known for the stock tables' steps and the objects that read the tables).
  QString in_use = {};

  // The change had to wait for a table another workstation was using, or reads such a table, and is
  // left for the next run.
  bool left_for_next_run() const;
};

struct UpgradeReport {
  int companies_upgraded = 0;
  QStringList unreachable;         // data sources that could not be opened
  QList<UpgradeFailure> failures;  // every failure, in run order
  // The connection was lost: the run ended there (the loss being its last failure), and nothing
  // after it was tried.
  bool connection_lost = false;

  // The failures left for the next run (see UpgradeFailure).
  QList<UpgradeFailure> left_for_next_run() const;
};

// What an upgrade that waited for another workstation's upgrade of the database does then.
enum class AfterWait {
  RunAgain,      // every step runs all the same (a check asked for in the maintenance window)
  SkipIfCurrent, // nothing runs when the company's own row already holds the version (at sign-in)
};

// Brings one open company database to the current layout: makes the base tables it lacks, drops
// the derived views, runs every step in number order (each in its own transaction; a failing step
// is recorded and skipped), creates the derived objects again and removes stale work tables. A lost
// connection ends the upgrade at once (UpgradeReport::connection_lost). Only
// one upgrade of a database runs at a time: a second one waits for the first and then does as
// `after_wait` says (a company left alone counts as not upgraded). `step` is called as the run
// advances (for a progress window).
UpgradeReport upgrade_company_database(db::Connection& conn, const StepValues& values, const QDate& today,
                                       const std::function<void()>& step = {},
                                       AfterWait after_wait = AfterWait::RunAgain);

// True when a row of the company list asks for the upgrade: its version is missing, blank, the old
// marker "111" or older than `version`.
bool list_upgrade_due(db::Connection& list, const QString& version);

// The schema upgrade run. With the company connection open (ctx.CS_BRIMVALETTA) it upgrades the
// signed-in company, `connection` being that company connection, and ends with a summary of the
// failures. Otherwise `connection` is the company list: every company whose list row asks for the
// upgrade is upgraded through its own data source, tried with the upgrade's logins in order; the
// failures of its derived objects go to the central error report, and what was left for the next
// run is told at the end. A lost connection ends the whole run with one message instead. A list row
// is stamped with `version` only when its company's upgrade ran with nothing left for the next run
// (or the row is the list's own data source). Each company's steps are told to `progress` under
// its caption ("Database Update Progress (1 of 3)"); the run stops before the next company when it
// answers false. The upgrade of a company waits for another workstation's upgrade of it, as long
// as the session's lock wait: the run belongs off the program's thread.
UpgradeReport CHECK_DATABASE(AppContext& ctx, db::Connection& connection, const QString& version,
                             const SchemaProgress& progress = {});

// The signed-in company's row (ctx.RS_BRIMVALETTA) read again, so that it shows the columns an
// upgrade added. Throws db::Error.
void reread_company_row(AppContext& ctx);

// The text of the end-of-run summary.
QString upgrade_summary(const UpgradeReport& report);

} // namespace schema
