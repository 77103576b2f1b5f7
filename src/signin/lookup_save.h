#pragma once

#include "common/app_context.h"
#include "signin/lookup_entries.h"
#include "signin/lookup_types.h"

#include <QString>

// Saving and deleting lookup entries. Each save or deletion is one transaction: the entry and
// what it changes beside PARAMETER (a loan type's column, a quality check's columns, a city's
// distances) are written together or not at all. Saves of one list on several workstations take
// turns, and a list's codes are unique: a new entry whose code another workstation has taken in
// the meantime takes the next free code instead of overwriting that entry.

// Saves an entry of a list other than books (`entry` from entry_from_fields). Adding, a code that
// is taken or none gives the highest code plus 1; no list holds codes above 9999. Modifying, the
// row is found by its ROWPOS; `shown_description` is the description the entry had when shown
// (a quality check's columns follow a new description). A second entry with the abbreviation of
// another is refused (units and books aside). A new warehouse gets its stock tables afterwards.
LookupOutcome save_entry(AppContext& ctx, const LookupType& type, LookupEntry entry, bool adding,
                         const QString& shown_description = {});

// Saves a book of the signed-in company; a modified book (`entry.rowpos` set) is replaced by the
// new row in the same transaction.
LookupOutcome save_book(AppContext& ctx, LookupEntry entry);

// Deletes the entry (already tested not to be in use), with a line in the work log: a quality
// check with its columns, a loan type with its salary column where nothing else needs it. An entry
// with code 0 is not deleted.
LookupOutcome delete_entry(AppContext& ctx, const LookupType& type, const LookupEntry& entry);
