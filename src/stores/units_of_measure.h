#pragma once

#include <QString>

namespace db {
class Connection;
}

namespace stores {

// What the regeneration of the units made.
struct UnitsRegenerated {
  int lookup_units = 0; // lookup entries of type "L"
  int item_units = 0;   // rows of STNAME_UOM
  int stock_tables = 0; // stock tables whose units were read
};

// Rebuilds the units lookup list (one entry per unit, base unit and factor) and every item's
// units from the units the stock rows use and the items' own base units, all in capitals, in one
// transaction: a failure leaves both as they were. The work rows are a temporary table, so two
// users regenerating at once never share them; the units lookup list is locked first, so a second
// run waits for the first and rebuilds from what it left.
UnitsRegenerated regenerate_units(db::Connection& conn, int company);

} // namespace stores
