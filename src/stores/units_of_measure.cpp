#include "stores/units_of_measure.h"

#include "db/column_of.h"
#include "db/advisory_locks.h"
#include "ledger/code_locks.h"
#include "schema/code_columns.h"
#include "stores/store_tables.h"

#include <optional>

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
  for (const schema::StockTable& table : tables)
    conn.exec(QStringLiteral("INSERT INTO uom_work SELECT DISTINCT icode, upper(trim(unit)), upper(trim(iunit)), "
                             "COALESCE(NULLIF(cfact, 0), 1) FROM %1 WHERE COALESCE(iunit, '') <> ''")
                .arg(table.name.toLower()));
  conn.exec(QStringLiteral("INSERT INTO uom_work SELECT DISTINCT icode, upper(trim(unit)), upper(trim(unit)), 1 FROM stname "
                           "WHERE COALESCE(trim(unit), '') <> ''"));
  conn.exec(QStringLiteral("DELETE FROM parameter WHERE type = 'L'"));
  UnitsRegenerated made;
  made.stock_tables = static_cast<int>(tables.size());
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

ItemUnits LOAD_ITEM_UNITS(db::Connection& conn, const QString& item, const QString& unit)
{
  const QString read = QStringLiteral("SELECT trim(unit) || '=' || trim_scale(factor)::text || ' (' || trim(iunit) || ')', "
                                      "iunit FROM stname_uom WHERE icode = $1 ORDER BY unit");
  db::Result r = conn.exec(read, {Value(item)});
  QString shown;
  std::optional<db::Transaction> adding;
  if (r.rows() == 0) {
    // The first unit row of the item is written under the units list's lock, which a regeneration
    // of the units takes alone and an item merge shares: the row is never lost to a regeneration
    // nor left on an item merged away, and two workstations add it once. It is read again under
    // the lock.
    adding.emplace(conn);
    db::lock_for_transaction(conn, db::lookup_list_lock(QString::fromLatin1(schema::kUnitsList)));
    r = conn.exec(read, {Value(item)});
  }
  if (r.rows() == 0) {
    const db::Result own = conn.exec(QStringLiteral("SELECT unit FROM stname WHERE icode = $1"), {Value(item)});
    if (own.rows() == 0)
      throw CodeGone({NamedCode::Kind::Item, 0, item});
    QString base = unit.trimmed();
    if (base.isEmpty())
      base = own.text(0, 0).trimmed();
    conn.exec(QStringLiteral("INSERT INTO stname_uom (icode, unit, iunit, factor) VALUES ($1, $2, $2, 1)"),
              {Value(item), Value(base)});
    r = conn.exec(read, {Value(item)});
    shown = base;
  } else if (!unit.isEmpty()) {
    shown = unit.trimmed();
  } else {
    shown = r.text(0, 1).trimmed();
  }
  if (adding)
    adding->commit();
  ItemUnits units;
  units.entries = db::column_of(r);
  units.shown = shown.contains(u'=') ? shown : shown + QStringLiteral("=1 (") + shown + u')';
  return units;
}

} // namespace stores
