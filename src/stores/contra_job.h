#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>

namespace db {
class Connection;
}

namespace stores {

// What the contra job did.
struct ContraRun {
  int years = 0;                 // stock tables of the warehouse read
  long long rows_mirrored = 0;   // rows written into the counterpart warehouses' tables
  long long rows_replaced = 0;   // their earlier mirrors removed
  QStringList missing_tables;    // counterpart tables the database lacks (their rows were not written)
  long long rows_locked = 0;     // transfer rows of documents on locked days, whose mirrors were left as they are
  std::optional<QDate> locked_until;
};

// Rebuilds, in the counterpart warehouses, the mirror rows of every transfer document of the
// warehouse over all financial years: each transfer row (a document of its own that names a
// counterpart, or a mirror it holds) is written reversed under the counterpart document, after
// the rows it replaces are removed, so a run repeated gives the same rows; a rebuilt row keeps the
// consumption (ISSUE) of the row it replaces, under the issue locks of its items; the items and the
// accounts (the party ...) the rows name are shared (ledger/code_locks.h), and one merged away while
// the rows were read stops the run (CodeGone), nothing written. A transfer either of
// whose documents is dated on or before the accounts or the bottling lock date is left as it is.
// The work rows are a temporary table, and the run is one transaction.
ContraRun mirror_transfers(db::Connection& conn, int company, const QString& store);

} // namespace stores
