#pragma once

#include "employees/audit_stamp.h"

#include <QString>

struct AppContext;

namespace accounting {

// What a merge did.
struct MergeReport {
  Outcome outcome;
  long long rows_changed = 0;
  bool merged_row_deleted = false; // false when another company still refers to it
};

// Folds the account `from` into `kept` across every table that refers to accounts, for the
// signed-in company where a table keeps a company (books: their company's), in one transaction,
// and deletes the merged account once nothing refers to it any more. Needs the merge right;
// refuses the same account on both sides.
MergeReport MERGE_ACCOUNTS(AppContext& ctx, const QString& from, const QString& kept);

// The same for stock items (STNAME).
MergeReport MERGE_ITEMS(AppContext& ctx, const QString& from, const QString& kept);

} // namespace accounting
