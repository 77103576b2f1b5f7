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

// Every account whose bill-wise rows of the plan do not carry what the plan's lines to it carry
// (BilledAccount::meets_ledger, posting_plan.h), as "company/account: voucher lines V, outstanding
// O, ledger L": a test of a posting rule expects none.
//   EXPECT_EQ(bills_apart_from_ledger(plan), QStringList());
QStringList bills_apart_from_ledger(const PostingPlan& plan);

// The same for every account of BILL against its lines in LEDGER, in the same form: after postings
// that bill what they post, the outstanding bills of each account meet its ledger.
QStringList bills_apart_from_ledger(db::Connection& conn);

// Adds the codes missing from the list of accounts, each named after its code: the accounts a
// test's postings name must be there, as the writer refuses a line on an account that is not.
void add_accounts(db::Connection& conn, const QStringList& codes);
