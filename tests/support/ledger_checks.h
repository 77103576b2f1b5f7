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
