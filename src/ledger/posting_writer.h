#pragma once

#include "db/db_connection.h"
#include "ledger/posting_plan.h"

#include <QString>

#include <optional>
#include <vector>

// The one writer of posting plans (posting_plan.h) into LEDGER and BILL, and so the one code that
// adds LEDGER lines: a voucher's lines copied under another voucher are written here too.

// Takes a shared lock on every account the plan names and on the bill-wise rows of the accounts it
// bills and of those whose rows (or lines, on an account that keeps bill-wise rows) the vouchers
// it replaces hold, so that it and a rebuild of those rows take turns; checks that every named
// account is still there (CodeGone, ledger/code_locks.h, when a merge took one away, whenever the
// caller read it) and that each voucher of the plan, with the lines its replaced vouchers keep,
// balances; then removes what the plan replaces and writes the lines and bill-wise rows with bound
// values, all or nothing.
// A plan whose bill-wise rows of a voucher do not meet the voucher's lines to their account, as the
// one rule of bill-wise rows makes them, is refused first (BillsApartFromLedger, posting_plan.h).
// A plan that keeps no lines and meets no merge, rebuild of bill-wise rows or account it does not
// name does all of it in one round trip (at once, checking as it goes that nothing stands in the
// way); else, or asked to, it takes the careful way: it waits for the locks, finds what the
// replaced vouchers hold, then writes. Runs in the caller's transaction, or in one of its own
// without one; the locks last until that transaction ends. With `ending`, the caller's
// transaction is committed with the writes, in their last round trip.
enum class PostingWay { AtOnceWhereItCan, Careful };
void write_posting_plan(db::Connection& conn, const PostingPlan& plan, db::Transaction* ending = nullptr,
                        PostingWay way = PostingWay::AtOnceWhereItCan);

// The statements that write the plan at once, for a caller that sends them in a transaction of
// its own making behind other work (a unit of a db::TransactionQueue) and reads later what came of
// them: failing with stood_in_the_way() when something the careful way would wait for or find
// stands in the way (a lock another holds, an account no longer in the list, bill-wise rows of an
// account the plan does not bill), which undoes them; the plan is then written the careful way
// (PostingWay::Careful). None when the plan takes the careful way from the start (the vouchers it
// replaces keep lines, or it is too long for one round trip). Refuses what write_posting_plan
// refuses before it writes (UnbalancedPlan, bill-wise rows apart from their lines). With
// `without_waiting_for_the_disk`, the transaction's commit does not wait for the disk, set by the
// statement that takes the locks at the head of the writes.
std::optional<std::vector<db::Statement>> posting_at_once(const PostingPlan& plan,
                                                          bool without_waiting_for_the_disk = false);
bool stood_in_the_way(const db::Error& e);

// Writes the lines of the voucher `from` (its company, day, type and number; a blank year: any)
// again, in their order, as the lines of a new voucher: each takes the company, year, day, type,
// number and entry stamp of `to`, is unapproved, and has its amounts, its cheque's number and
// clearing date and its tax-at-source figures cleared, so that the new voucher balances until its
// amounts are entered. Every other column keeps the source line's value as it stands, Null
// included, column by column by name (also the columns no plan line carries). Like a plan, it
// shares the lock of every account the lines name and writes nothing when one is gone (CodeGone).
// Runs in the caller's transaction, or in one of its own; returns the number of lines written.
long long write_voucher_copy(db::Connection& conn, const LedgerVoucher& from, const LedgerHead& to);
