/*
 * Collects the units in use into a temporary table, then rebuilds two lists from it: the type L
 * entries of parameter and the rows of stname_uom. The work rows have to be complete before either
 * list is written, since both are selected from them.
 */
#include "stores/units_of_measure.h"

#include "db/advisory_locks.h"
#include "schema/code_columns.h"
#include "stores/store_tables.h"

namespace stores {

UnitsRegenerated regenerate_units(db::Connection& conn, int company)
{
  db::Transaction tx(conn);
  // The lock of the units lookup list, which its saves take too: two regenerations at once would each
  // delete only the entries they could see and both number theirs from 1.
  db::lock_for_transaction(conn, db::lookup_list_lock(QString::fromLatin1(schema::kUnitsList)));
  const QList<schema::StockTable> tables = store_stock_tables(conn, company);
  conn.exec(QStringLiteral("DROP TABLE IF EXISTS pg_temp.uom_work"));
  conn.exec(QStringLiteral("CREATE TEMPORARY TABLE uom_work (icode varchar(21), unit varchar(10), iunit varchar(10), "
                           "factor numeric) ON COMMIT DROP"));
  // A null or zero cfact counts as 1. DISTINCT works within one table only; repeats from other
  // years are folded by the selects below.
  for (const schema::StockTable& table : tables)
    conn.exec(QStringLiteral("INSERT INTO uom_work SELECT DISTINCT icode, upper(trim(unit)), upper(trim(iunit)), "
                             "COALESCE(NULLIF(cfact, 0), 1) FROM %1 WHERE COALESCE(iunit, '') <> ''")
                .arg(table.name.toLower()));
  // An item's own unit stands to itself as 1, which also covers items without stock rows.
  conn.exec(QStringLiteral("INSERT INTO uom_work SELECT DISTINCT icode, upper(trim(unit)), upper(trim(unit)), 1 FROM stname "
                           "WHERE COALESCE(trim(unit), '') <> ''"));
  conn.exec(QStringLiteral("DELETE FROM parameter WHERE type = 'L'"));
  UnitsRegenerated made;
  made.stock_tables = static_cast<int>(tables.size());
  // Items share entries: two items with BOX, PCS and 12 make one entry here but two rows in
  // stname_uom.
  made.lookup_units = static_cast<int>(
    conn.exec(QStringLiteral("INSERT INTO parameter (type, code, description, abvr, ecode) "
                             "SELECT 'L', row_number() OVER (ORDER BY unit, iunit, factor), unit, iunit, factor "
                             "FROM (SELECT DISTINCT unit, iunit, factor FROM uom_work) d"))
      .affected_rows());
  conn.exec(QStringLiteral("DELETE FROM stname_uom"));
  made.item_units = static_cast<int>(
    conn.exec(QStringLiteral("INSERT INTO stname_uom (icode, unit, iunit, factor) "
                             "SELECT DISTINCT icode, unit, iunit, factor FROM uom_work ORDER BY icode, unit"))
      .affected_rows());
  tx.commit();
  return made;
}

} // namespace stores
