#include "stores/contra_job.h"

#include "common/lock_dates.h"
#include "db/catalog.h"
#include "db/db_connection.h"
#include "db/row_copy.h"
#include "stores/store_tables.h"

namespace stores {
namespace {

// The transfer rows of one year's table, reversed into the counterpart's documents.
void collect_mirrors(db::Connection& conn, const QString& table)
{
  db::RowCopy copy;
  copy.from = table;
  copy.to = QStringLiteral("contra_work");
  copy.where = QStringLiteral("COALESCE(contra, 0) = 1 OR COALESCE(connumber, 0) > 0");
  copy.keep_keys = true;
  db::copy_rows(conn, copy);
}

// A counterpart's table: "SC" + its warehouse + its year with the hyphen as "_".
QString counterpart_table(const QString& store, const QString& year)
{
  return QStringLiteral("SC") + store.trimmed().toUpper() + QString(year.trimmed()).replace(u'-', u'_');
}

void write_mirrors(db::Connection& conn, const QString& store, ContraRun& run)
{
  const db::Result targets = conn.exec(QStringLiteral("SELECT DISTINCT ofac, chfy FROM contra_work ORDER BY 1, 2"));
  for (int i = 0; i < targets.rows(); ++i) {
    const QString target = counterpart_table(targets.text(i, 0), targets.text(i, 1));
    if (!db::is_safe_identifier(target) || !db::catalog::table_exists(conn, target)) {
      run.missing_tables << target;
      continue;
    }
    run.rows_replaced += conn.exec(QStringLiteral("DELETE FROM %1 t WHERE (COALESCE(t.contra, 0) = 1 OR COALESCE(t.connumber, 0) > 0) "
                                                  "AND t.conofac = $1 AND (t.inout, t.ofac, t.chfy, t.chseries, t.chnumber, t.chdate) IN "
                                                  "(SELECT inout, ofac, chfy, chseries, chnumber, chdate FROM contra_work)")
                                     .arg(target.toLower()),
                                   {Value(store)})
                           .affected_rows();
    db::RowCopy copy;
    copy.from = QStringLiteral("contra_work");
    copy.to = target.toLower();
    copy.where = QStringLiteral("ofac = $1 AND chfy = $2");
    copy.order_by = QStringLiteral("rowpos");
    copy.params = {Value(targets.text(i, 0)), Value(targets.text(i, 1))};
    run.rows_mirrored += db::copy_rows(conn, copy);
  }
}

// A transfer moves stock, and so the value the accounts and the bottling costs take up, on the day
// of each of its two documents: one dated on or before the lock date keeps its mirror as it is.
// Returns the transfer rows left out.
long long leave_locked_documents(db::Connection& conn, const QDate& lock)
{
  return conn.exec(QStringLiteral("DELETE FROM contra_work WHERE chdate <= $1 OR condate <= $1"), {Value(lock)}).affected_rows();
}

} // namespace

ContraRun mirror_transfers(db::Connection& conn, int company, const QString& store)
{
  const QList<schema::StockTable> years = store_stock_tables(conn, company, store);
  ContraRun run;
  if (years.isEmpty())
    return run;
  db::Transaction tx(conn);
  conn.exec(QStringLiteral("DROP TABLE IF EXISTS pg_temp.contra_work"));
  conn.exec(QStringLiteral("CREATE TEMPORARY TABLE contra_work (LIKE %1) ON COMMIT DROP").arg(years.first().name.toLower()));
  for (const schema::StockTable& year : years)
    collect_mirrors(conn, year.name.toLower());
  run.locked_until = company_locks(conn, company).both();
  if (run.locked_until)
    run.rows_locked = leave_locked_documents(conn, *run.locked_until);
  // Every right-hand side reads the row as it was, so one statement swaps the two documents.
  conn.exec(QStringLiteral("UPDATE contra_work SET inout = CASE WHEN inout = 'I' THEN 'O' ELSE 'I' END, "
                           "contra = CASE WHEN contra = 1 THEN 0 ELSE 1 END, "
                           "ofac = conofac, chfy = confy, chseries = conseries, chnumber = connumber, chdate = condate, "
                           "conofac = ofac, confy = chfy, conseries = chseries, connumber = chnumber, condate = chdate"));
  write_mirrors(conn, store, run);
  tx.commit();
  return run;
}

} // namespace stores
