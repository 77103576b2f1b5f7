#pragma once

#include "db/db_connection.h"
#include "schema/stored_procedures.h"

namespace schema {

// Creates (again) the stock statement by pack size, inventorysizewisestockstatment(company
// numbers, categories): each item's quantity on hand per store, one column per pack size (the
// abbreviations of the lookup list "Z" but "STORE", in code order) after the column QOH, which
// takes every size that is not a listed pack size. Both arguments are comma-separated lists
// (categories may be empty for all); their elements are bound as values, never pasted into the
// statement. The columns follow the pack sizes, so the function returns a cursor of the same name:
//   BEGIN; SELECT inventorysizewisestockstatment('1,2'); FETCH ALL FROM inventorysizewisestockstatment;
// It keeps no table of its own, so callers on several workstations do not meet. Made as every
// routine of the suite is (create_procedures); this is its name and text.
StoredProcedure sizewise_stock_procedure();

} // namespace schema
