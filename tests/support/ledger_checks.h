#pragma once

#include "db/db_connection.h"

#include <QStringList>

struct PostingPlan;

// Every voucher of LEDGER (company, year, day, type and number) whose debits and credits differ, as
// "company/year/day/type/number: debits D, credits C": a posting test expects none, so that an
// excess in one voucher can never hide a shortfall in another.
//   EXPECT_EQ(unbalanced_vouchers(conn), QStringList());
QStringList unbalanced_vouchers(db::Connection& conn);

// The same for the vouchers of a plan not yet written, in the same form: a test of a posting rule
// expects none.
//   EXPECT_EQ(unbalanced_vouchers(plan), QStringList());
QStringList unbalanced_vouchers(const PostingPlan& plan);

// Every voucher of an account the plan bills whose bill-wise rows do not meet its lines to the
// account (BilledVoucher::meets_ledger, posting_plan.h), as "company/account/type/number: rows R,
// outstanding O, ledger L" (R the rows' voucher-line amounts; "none" for no row, or no line): a
// test of a posting rule expects none.
//   EXPECT_EQ(bills_apart_from_ledger(plan), QStringList());
QStringList bills_apart_from_ledger(const PostingPlan& plan);

// The same for every voucher of an account of BILL (its opening rows left out) against its lines
// in LEDGER, in the same form, a creditor's (group L0401) bills on the credit side: after postings
// that bill what they post, each voucher's rows meet its lines, and Re-Post Ageing keeps them.
QStringList bills_apart_from_ledger(db::Connection& conn);

// Adds the codes missing from the list of accounts, each named after its code: the accounts a
// test's postings name must be there, as the writer refuses a line on an account that is not.
void add_accounts(db::Connection& conn, const QStringList& codes);
