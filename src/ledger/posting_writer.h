#pragma once

#include "db/db_connection.h"
#include "ledger/posting_plan.h"

#include <QString>

// The one writer of posting plans (posting_plan.h) into LEDGER and BILL.

// Takes a shared lock on every account the plan names and on the bill-wise rows of the accounts it
// bills and of those whose rows (or lines, on an account that keeps bill-wise rows) the vouchers
// it replaces hold, so that it and a rebuild of those rows take turns; checks that every named
// account is still there (CodeGone, ledger/code_locks.h, when a merge took one away, whenever the
// caller read it) and that each voucher of the plan, with the lines its replaced vouchers keep,
// balances; then removes what the plan replaces and writes the lines and bill-wise rows with bound
// values, all or nothing.
// A plan whose bill-wise rows of an account do not carry what its lines to that account carry is
// refused first, unless it says why (BillsApartFromLedger, posting_plan.h).
// A plan that keeps no lines and meets no merge, rebuild of bill-wise rows or account it does not
// name does all of it in one round trip. Runs in the caller's transaction, or in one of its own
// without one; the locks last until that transaction ends. With `ending`, the caller's
// transaction is committed with the writes, in their last round trip.
void write_posting_plan(db::Connection& conn, const PostingPlan& plan, db::Transaction* ending = nullptr);
