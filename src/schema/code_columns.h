#pragma once

#include "schema/table_codes.h"

#include <span>

// Where the suite's layout keeps the codes of accounts and items and the keys of vouchers: the
// tools that follow a code or a voucher from table to table (the merge, the voucher shift) read
// these lists instead of keeping their own. They are made from the tables' descriptions
// (schema/table_codes.h).
namespace schema {

// A column that holds a code of another table.
struct CodeColumn {
  const char* table;
  const char* column;
  TableCodes::Made made = TableCodes::Made::Always; // how its table is made (copies per year, on demand)
};

// Every column of a company database that holds an account code (ACNAME.MCODE), the account's
// own row aside, in the order of the descriptions. The stock tables, one per store and year, are
// listed apart by column.
std::span<const CodeColumn> account_code_columns();
std::span<const char* const> stock_account_code_columns();

// The same for item codes (STNAME.ICODE).
std::span<const CodeColumn> item_code_columns();
std::span<const char* const> stock_item_code_columns();

// A table that carries a voucher key (COMPANY, VCDT, VCTP, VCNO) beside LEDGER, with the column
// of the voucher's year ("" when it keeps none). BOTTLE (its F columns) and the stock tables carry
// one too, under names or in tables of their own.
struct VoucherKeyTable {
  const char* table;
  const char* year;
};
std::span<const VoucherKeyTable> voucher_key_tables();

// The lookup list of units (PARAMETER type "L"). Its regeneration reads the units of every item
// under this list's lock, alone; a merge of items, which moves the merged item's units, shares it,
// so that the two take turns and no unit row is left on an item that is gone.
inline constexpr const char* kUnitsList = "L";

} // namespace schema
