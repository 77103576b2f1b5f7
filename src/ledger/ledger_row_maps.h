#pragma once

#include "db/record_map.h"
#include "ledger/ledger_rows.h"

// LEDGER and BILL, each table described once: every writer of the program, the posting writer and
// the bill-wise tools alike, derives its statements from these descriptions, so that no writer
// keeps a column list of its own. Amounts are written with two decimals.

const db::RecordMap<LedgerRow>& ledger_row_map();
const db::RecordMap<BillRow>& bill_row_map();
