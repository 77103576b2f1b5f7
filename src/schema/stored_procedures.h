#pragma once

#include "db/db_connection.h"
#include "schema/derived_objects.h"

#include <QList>
#include <QString>

namespace schema {

// A routine of the wider suite that shares the company database: made again from the system's own
// text whenever the maintenance window is asked to, never by the derived-objects run.
struct StoredProcedure {
  QString name;      // lower case, as the catalogue holds it
  QString statement; // the CREATE FUNCTION text
};

// The routine texts share the helper functions the derived-objects run makes first: a list a
// caller hands over ('3,5', or each number in quotes) is compared with as the values of
// brim_list_items(p_x), never pasted into a statement; brim_cases(...) is a bottling line's
// quantity in cases and brim_acname(code) an account's name.

// The accounting module's routines (account list, trial balance, month, day and ledger balances,
// book balances, the voucher grid, one voucher and an account's statement), in the order they are
// made.
QList<StoredProcedure> accounts_procedures();

// The point-of-sale reports: collections by payment mode, bill summary and detail, sales by user,
// item and category, and one customer's bills of a day.
QList<StoredProcedure> point_of_sale_procedures();

// The dairy routines: the herd's milk yield and the subscription order sheet.
QList<StoredProcedure> dairy_procedures();

// The beverage route-sale routines: stock on a route vehicle, returnable products of a rate chart,
// the route sale statement and the indent.
QList<StoredProcedure> beverage_procedures();

// The suite's routines as the maintenance window makes them, step by step in their fixed order:
// accounts, point of sale, the size-wise stock statement, for a company whose type names DAIRY (in
// capitals) the dairy routines, and the beverage routines. Another company's dairy routines are
// left as they are.
QList<QList<StoredProcedure>> suite_procedure_steps(const QString& company_type);

// Drops and creates each routine in a transaction of its own, so a routine whose new text is
// refused keeps its old one; a failure is returned and the run goes on with the next routine. A
// lost connection is thrown.
QList<DerivedFailure> create_procedures(db::Connection& conn, const QList<StoredProcedure>& procedures);

// What a run of the suite's routines came to.
struct SuiteProceduresRun {
  QList<DerivedFailure> failures; // routines refused, each keeping its old text
  int made = 0;                   // of `total`
  int total = 0;
  // The routine at which the connection to the server was lost, when it was: the run stopped
  // there, and it and the routines after it keep their old texts.
  QString lost_at = {};
};

// Every step of suite_procedure_steps(company_type) made in its order, until the connection is
// lost.
SuiteProceduresRun create_suite_procedures(db::Connection& conn, const QString& company_type);

} // namespace schema
