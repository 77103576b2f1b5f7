#pragma once

#include "employees/audit_stamp.h"

#include <QList>
#include <QString>
#include <QStringList>

struct AppContext;

namespace db {
class Connection;
}

namespace accounting {

// What a merge did.
struct MergeReport {
  Outcome outcome;
  long long rows_changed = 0;
  QStringList changed;             // "ledger.mcode 2": each column whose rows changed, and how many
  bool merged_row_deleted = false; // false when another company still refers to it
};

// Folds the account `from` into `kept` across every table that refers to accounts, for the
// signed-in company where a table keeps a company (books: their company's), in one transaction,
// and deletes the merged account once nothing refers to it any more; only then do its own rows of
// the tables that keep no company (its balance-sheet group, the accounts billed in its place)
// follow it, the kept account keeping one group row, which takes the merged account's groups of
// each year it leaves blank. Needs the merge right;
// refuses the same account on both sides, and an account another workstation took away first.
// Both accounts are locked before anything is read: the writers of ledger lines that name one of
// them wait for the merge, or the merge for them.
MergeReport MERGE_ACCOUNTS(AppContext& ctx, const QString& from, const QString& kept);

// The same for stock items (STNAME); an item's own rows are its units, one per item and unit.
MergeReport MERGE_ITEMS(AppContext& ctx, const QString& from, const QString& kept);

// An entry of the merge frame's lists: an account or item, by its code and name.
struct MergeChoice {
  QString code;
  QString name;
};
// The lists: every account, every item, or the debtors and creditors whose ageing is re-posted;
// by name, namesakes by code.
enum class MergeList { Accounts, Items, Ageing };
QList<MergeChoice> merge_choices(db::Connection& conn, MergeList list);

// What the merge did, in words for the user: the rows changed, table by table, and whether the
// merged account (`what`: "account" or "item") was deleted or kept.
QString merge_message(const MergeReport& r, const QString& what, const QString& from_shown, const QString& kept_shown);

} // namespace accounting
