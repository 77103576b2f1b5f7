#include "stores/contra_job.h"

#include "db/advisory_locks.h"
#include "db/catalog.h"
#include "db/db_connection.h"
#include "db/row_copy.h"
#include "ledger/code_locks.h"
#include "ledger/lock_dates.h"
#include "schema/code_columns.h"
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

// The rows of a counterpart's table t that the rebuilt rows replace: its transfer rows that point at
// the warehouse ($1) and belong to the documents being rebuilt.
const char* const kReplaced = "(COALESCE(t.contra, 0) = 1 OR COALESCE(t.connumber, 0) > 0) AND t.conofac = $1 "
                              "AND (t.inout, t.ofac, t.chfy, t.chseries, t.chnumber, t.chdate) IN "
                              "(SELECT inout, ofac, chfy, chseries, chnumber, chdate FROM contra_work)";

// A rebuilt row keeps what issues consumed of the row it replaces (the same document, item and
// place among the item's lines), never the source row's: goods issued from a mirror receipt stay
// issued. A row that replaces none has consumed nothing.
void keep_consumption(db::Connection& conn, const QString& store, const QString& target, const QString& ofac,
                      const QString& year)
{
  const QString line = QStringLiteral("row_number() OVER (PARTITION BY inout, ofac, chfy, chseries, chnumber, chdate, icode "
                                      "ORDER BY rowpos) AS n, inout, ofac, chfy, chseries, chnumber, chdate, icode");
  conn.exec(QStringLiteral("UPDATE contra_work w SET issue = k.issue FROM (SELECT ctid AS id, %2 FROM contra_work "
                           "WHERE ofac = $2 AND chfy = $3) r LEFT JOIN (SELECT t.issue, %2 FROM %1 t WHERE %3) k "
                           "ON (k.inout, k.ofac, k.chfy, k.chseries, k.chnumber, k.chdate, k.icode, k.n) IS NOT DISTINCT FROM "
                           "(r.inout, r.ofac, r.chfy, r.chseries, r.chnumber, r.chdate, r.icode, r.n) WHERE w.ctid = r.id")
              .arg(target.toLower(), line, QLatin1String(kReplaced)),
            {Value(store), Value(ofac), Value(year)});
}

// The codes the rebuilt rows name: each row's item and the accounts of the stock tables' account
// columns (the party first), as the merges' lists give them.
QList<NamedCode> named_codes_of_rows(db::Connection& conn)
{
  QStringList reads{QStringLiteral("SELECT DISTINCT 'I', company, icode FROM contra_work")};
  for (const char* column : schema::stock_account_code_columns())
    if (db::catalog::has_column(conn, QStringLiteral("contra_work"), QLatin1String(column)))
      reads << QStringLiteral("SELECT DISTINCT 'A', company, %1 FROM contra_work").arg(QLatin1String(column));
  const db::Result r = conn.exec(reads.join(QStringLiteral(" UNION ")));
  QList<NamedCode> codes;
  for (int i = 0; i < r.rows(); ++i)
    if (!r.text(i, 2).trimmed().isEmpty())
      codes << NamedCode{r.text(i, 0) == QLatin1String("I") ? NamedCode::Kind::Item : NamedCode::Kind::Account,
                         static_cast<int>(r.value(i, 1).toInt()), r.text(i, 2)};
  return codes;
}

// The items the rows are rebuilt in, each in its counterpart warehouse: an issue taking from a
// mirror receipt waits until the rebuilt receipt, with its consumption, is committed (and the job
// for an issue that is taking from it). The job shares the lock of each item and account the rows
// name with the other writers of rows naming them, so that a merge of one waits until the rebuilt
// rows are committed and then moves them; one merged away since the rows were read stops the run
// (CodeGone) before anything is written.
void lock_rebuilt_rows(db::Connection& conn)
{
  const db::Result items = conn.exec(QStringLiteral("SELECT DISTINCT company, ofac, icode FROM contra_work"));
  db::LockSet locks;
  for (int i = 0; i < items.rows(); ++i)
    locks.add(db::stock_issue_lock(items.value(i, 0).toInt(), items.text(i, 1), items.text(i, 2)));
  share_and_check(conn, named_codes_of_rows(conn), locks);
}

void write_mirrors(db::Connection& conn, const QString& store, ContraRun& run)
{
  lock_rebuilt_rows(conn);
  const db::Result targets = conn.exec(QStringLiteral("SELECT DISTINCT ofac, chfy FROM contra_work ORDER BY 1, 2"));
  for (int i = 0; i < targets.rows(); ++i) {
    const QString target = counterpart_table(targets.text(i, 0), targets.text(i, 1));
    if (!db::is_safe_identifier(target) || !db::catalog::table_exists(conn, target)) {
      run.missing_tables << target;
      continue;
    }
    keep_consumption(conn, store, target, targets.text(i, 0), targets.text(i, 1));
    run.rows_replaced += conn.exec(QStringLiteral("DELETE FROM %1 t WHERE %2").arg(target.toLower(), QLatin1String(kReplaced)),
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
  run.years = static_cast<int>(years.size());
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
