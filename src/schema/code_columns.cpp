/*
 * Sorts the columns named in the table descriptions into flat lists of account codes, item codes
 * and voucher keys. The lists are built once, on the first call of an accessor, and not changed
 * afterwards, so the spans handed out stay valid while the program runs. Stock-table columns go to
 * lists of bare names, the others keep their table and how it is made.
 */
#include "schema/code_columns.h"

#include <QByteArray>

#include <list>
#include <vector>

namespace schema {
namespace {

// The lists, made once from the descriptions.
struct Lists {
  // The column pointers in the lists below point into these byte arrays, so no entry may be
  // changed or removed.
  std::list<QByteArray> names; // where the columns' names are kept
  std::vector<CodeColumn> accounts;
  std::vector<CodeColumn> items;
  std::vector<const char*> stock_accounts;
  std::vector<const char*> stock_items;
  std::vector<VoucherKeyTable> voucher_tables;
};

// The row of the code itself, which holds it without naming it.
bool is_own_code(const char* table, const QString& column)
{
  // Both comparisons are case-sensitive and need table and column to match: "mcode" is left out
  // for acname but listed for another table.
  const QLatin1String name(table);
  return (name == QLatin1String("acname") && column == QLatin1String("mcode"))
         || (name == QLatin1String("stname") && column == QLatin1String("icode"));
}

void add_columns(Lists& lists, const TableCodes& t, const char* list, std::vector<CodeColumn>& columns,
                 std::vector<const char*>& stock_columns)
{
  for (const QString& name : listed_names(list)) {
    if (is_own_code(t.table, name))
      continue;
    const char* column = lists.names.emplace_back(name.toLatin1()).constData();
    if (QLatin1String(t.table) == QLatin1String(kStockTables))
      stock_columns.push_back(column);
    else
      columns.push_back({t.table, column, t.made});
  }
}

Lists make_lists()
{
  Lists lists;
  for (const TableCodes& t : table_codes()) {
    add_columns(lists, t, t.accounts, lists.accounts, lists.stock_accounts);
    add_columns(lists, t, t.items, lists.items, lists.stock_items);
    // Tests the pointer, not the text: an empty year column still lists the table, a null one
    // leaves it out.
    if (t.voucher_year)
      lists.voucher_tables.push_back({t.table, t.voucher_year});
  }
  return lists;
}

const Lists& lists()
{
  static const Lists made = make_lists();
  return made;
}

} // namespace

std::span<const CodeColumn> account_code_columns()
{
  return lists().accounts;
}
std::span<const char* const> stock_account_code_columns()
{
  return lists().stock_accounts;
}
std::span<const CodeColumn> item_code_columns()
{
  return lists().items;
}
std::span<const char* const> stock_item_code_columns()
{
  return lists().stock_items;
}
std::span<const VoucherKeyTable> voucher_key_tables()
{
  return lists().voucher_tables;
}

} // namespace schema
