#pragma once

#include "db/db_connection.h"

#include <QMap>
#include <QStringList>

#include <span>

// What each table of a company database keeps in its text columns, as the table's description
// declares it. The lists of code columns that the merge and the voucher shift follow are derived
// from here (schema/code_columns.h), and a test over a database made by the layout code refuses a
// text column that none of a description's lists names: a new table or text column is declared
// here, so that one holding codes cannot be passed over unseen.
namespace schema {

struct TableCodes {
  // How the layout code makes the table.
  enum class Made {
    Always,      // with every company database
    OnDemand,    // once it is needed: a database may lack it, and then holds none of its rows
    AlsoPerYear, // with every company database, and copied per financial year as <table>yyyy_yyyy
  };
  const char* table;
  // The text columns, each list the names separated by blanks: those holding account codes
  // (ACNAME.MCODE), those holding item codes (STNAME.ICODE), and all the others, which hold
  // neither. Columns of other types hold no code. A name ending in "*" stands for a family of
  // columns named per financial year: the name, then yyyy_yyyy.
  const char* accounts;
  const char* items;
  const char* others;
  // Where the table carries a voucher key (COMPANY, VCDT, VCTP, VCNO) that the voucher shift
  // moves with LEDGER's: the column of the voucher's year ("" when it keeps none); else null.
  const char* voucher_year = nullptr;
  Made made = Made::Always;
};

// The name the stock tables, one per store and year (SCMAIN2023_2024), are described under.
inline constexpr const char* kStockTables = "sc<store><yyyy_yyyy>";

// Every table's description, the stock tables' among them.
std::span<const TableCodes> table_codes();

// The description of the table named so (letter case aside); null when it has none.
const TableCodes* description_of(const QString& table);

// The names of a list of a description, a family's name with its "*".
QStringList listed_names(const char* list);

// True when the column's name is a family's ("sbs*") name followed by the years yyyy_yyyy.
bool of_year_family(const QString& column, const QString& family);

// The columns of the table's families named per year that the database has, by year
// ("2024_2025" -> the year's column of each family, in the order of the families).
QMap<QString, QStringList> year_family_columns(db::Connection& conn, const TableCodes& table);

} // namespace schema
