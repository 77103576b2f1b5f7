#pragma once

#include "db/db_connection.h"

#include <QString>

// The floor: the year's documents posted again by hand-written set-based SQL, in one transaction
// of a few statements: the documents' parties totalled, their ledger lines worked out head by head,
// the old postings deleted, and the new ledger lines and bill-wise rows written by INSERT ... SELECT.
// It follows the posting rules for what the generated year holds (the five kinds, no import book,
// no entry tax, no inward freight charged by the party, outward freight in vouchers of its own,
// a company outside the route-sale and excise groups): the same accounts, books, sides,
// narrations, voucher types and bill-wise rows, so that its rows equal the engine's.
namespace bench {

// The documents' vouchers: each document (kind, series, number) with the voucher types its
// posting replaces, for a statement's WITH list.
QString document_vouchers_sql();

struct FloorRun {
  double seconds = 0;
  int statements = 0;
  long long lines = 0; // ledger lines written
};

// Posts every document of the company again; committed.
FloorRun run_set_based_year(db::Connection& conn);

} // namespace bench
