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

// The accounting module's routines (account list, trial balance, month, day and ledger balances,
// book balances, the voucher grid, one voucher and an account's statement), in the order they are
// made.
QList<StoredProcedure> accounts_procedures();

// Drops and creates each routine in a transaction of its own, so a routine whose new text is
// refused keeps its old one; a failure is returned and the run goes on with the next routine.
QList<DerivedFailure> create_procedures(db::Connection& conn, const QList<StoredProcedure>& procedures);

} // namespace schema
