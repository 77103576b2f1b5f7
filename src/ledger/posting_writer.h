#pragma once

#include "db/db_connection.h"
#include "ledger/posting_plan.h"

#include <QString>

// The one writer of posting plans (posting_plan.h) into LEDGER and BILL.

// Thrown, with nothing written, when an account the plan names was there when the writer began
// and is gone once the writer holds the accounts' locks: a merge took it away meanwhile. A db
// error, so that every caller reports it as it reports a failed statement.
class AccountMergedAway : public db::Error {
public:
  explicit AccountMergedAway(const QString& account);
};

// Takes a shared lock on every account the plan names and checks that each voucher of the plan,
// with the lines its replaced vouchers keep, balances and that no named account went away while
// its lock was awaited; then removes what the plan replaces and writes the lines and bill-wise
// rows with bound values, all or nothing. A plan that keeps no lines and meets no merge does all
// of it in one round trip. Runs in the caller's transaction, or in one of its own without one;
// the locks last until that transaction ends.
void write_posting_plan(db::Connection& conn, const PostingPlan& plan);
