#pragma once

#include "common/app_context.h"
#include "signin/lookup_entries.h"
#include "signin/lookup_types.h"

// Whether other records refer to a lookup entry: then the editor neither deletes it nor lets its
// key change. Each list has its references (accounts name cities, stock lines name departments,
// salary rows carry a loan type's column...); a list without references is never in use. A table
// or column that this database does not have refers to nothing. Values are bound, and names
// built from data (a quality check's or loan type's column) are used only when they pass the
// rule for such names and the table has the column.

struct InUseTest {
  bool tested = false;  // the list has references, so the key fields follow the result
  bool in_use = false;
};

// The test of the entry as shown (a book's account in `abvr`; a unit's from, to and factor in
// `description`, `abvr` and `ecode`; a loan type's nature and recovery in `line1` and `line2`).
InUseTest PARAMETER_IN_USE(AppContext& ctx, const LookupType& type, const LookupEntry& shown);
