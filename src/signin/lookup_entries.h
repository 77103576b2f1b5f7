#pragma once

#include "common/app_context.h"
#include "common/lookup_entry.h"
#include "signin/lookup_types.h"

#include <QList>
#include <QString>

#include <optional>

// The window whose name the lookup lists' work-log rows carry.
inline const QString kLookupForm = QStringLiteral("FRM_PARAMETERS");

// What came of a change: a refusal to show (nothing changed), or done, with notes to show after.
struct LookupOutcome {
  QString refusal;
  QStringList notes;
  int rowpos = 0;    // the entry saved
  bool done() const { return refusal.isEmpty(); }
  static LookupOutcome refused(QString why) { return {std::move(why), {}, 0}; }
};

// The entries of a list as the editor opens it, by code (books: the signed-in company's, by name).
// The colours and pack sizes are renumbered first (reorder_entries). Entries lacking a description
// or an abbreviation cannot be shown and are removed, each after a line in the work log; only rows
// that still lack one when they are removed go, one at a time.
QList<LookupEntry> open_list(AppContext& ctx, const LookupType& type);

// The entries of a list by code (books: of the company, by name), read only.
QList<LookupEntry> list_entries(db::Connection& conn, const QString& type, int company = 0);
std::optional<LookupEntry> entry_by_rowpos(db::Connection& conn, int rowpos);

// The code a new entry is offered: the highest of the list plus 1, 1 for an empty list.
int proposed_code(db::Connection& conn, const QString& type);

// Renumbers a list from 1 without gaps: pack sizes ("Z") by display sequence and description,
// other lists by description; of neighbours with the same description the second is removed
// (with a line in the work log). One transaction.
void reorder_entries(AppContext& ctx, const QString& type);

// Swaps the codes of two entries (Move UP, Move DOWN), found by their rows: one transaction.
void swap_codes(db::Connection& conn, int rowpos_a, int rowpos_b);

// An item of a list the editor fills from other entries: what it shows and the key it stands for.
struct ListItem {
  QString text;
  QString key;
};
// The items of a check-box list of the detail area.
QList<ListItem> source_items(db::Connection& conn, ListSource source);
// The units already converted from (`from`) or to, trimmed, each once, for the units' combos.
QStringList unit_names(db::Connection& conn, bool from);
// The accounts a book may belong to: bank and cash accounts (control code A0305...) and the
// top-level accounts, by name.
QList<ListItem> book_accounts(db::Connection& conn);

// Writes a line of the work log for a change of the lookup lists.
void log_lookup_change(AppContext& ctx, const QString& series, const QString& action_word, const QString& detail);
