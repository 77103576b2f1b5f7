#pragma once

#include "employees/audit_stamp.h"
#include "schema/account.h"

#include <QList>
#include <QString>

struct AppContext;

namespace accounting {

struct RepostReport {
  Outcome outcome;
  int accounts = 0; // accounts whose rows were rebuilt
};

// The debtors and creditors, whose bill-wise rows the re-post rebuilds, by name.
QList<schema::Account> ageing_accounts(db::Connection& conn);

// Rebuilds the bill-wise rows of the ageing accounts from the first account to the last (by name)
// from their opening balances and ledger lines, in one transaction: rows that no longer agree
// with the ledger go, missing rows are made, and rows that agree keep their allocation. The
// signed-in company's rows only, unless the company keeps its ageing across companies. Rows of
// accounts that are no longer debtors or creditors are removed first. Needs the re-post right;
// a second run over an account waits for the first and then rebuilds what it left.
RepostReport REPOST_AGEING(AppContext& ctx, const QString& first_account, const QString& last_account);

} // namespace accounting
