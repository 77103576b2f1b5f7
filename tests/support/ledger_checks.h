#pragma once

#include "db/db_connection.h"

#include <QStringList>

// Every voucher of LEDGER (company, year, day, type and number) whose debits and credits differ, as
// "company/year/day/type/number: debits D, credits C": a posting test expects none, so that an
// excess in one voucher can never hide a shortfall in another.
//   EXPECT_EQ(unbalanced_vouchers(conn), QStringList());
QStringList unbalanced_vouchers(db::Connection& conn);
