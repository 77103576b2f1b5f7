#include "stores/overhead_job.h"

#include "db/db_connection.h"
#include "ledger/lock_dates.h"
#include "schema/stock_valuation.h"
#include "stores/store_tables.h"

namespace stores {
namespace {

QString further_amounts_sql(const QString& line)
{
  QStringList amounts;
  for (const char* column : {"nonovhd", "nonovhd1", "nonovhd2", "nonovhd3", "nonovhd4", "nonovhd5", "nonovhd6", "nonovhd7"})
    amounts << QStringLiteral("COALESCE(%1.%2, 0)").arg(line, QLatin1String(column));
  return amounts.join(QStringLiteral(" + "));
}

// The same voucher on a stock row s and a bill line b.
const char* const kSameVoucher = "s.vctp = b.vctp AND s.vcno = b.vcno AND s.vcdt = b.vcdt";

// The overhead enters the value of the receipts that the accounts and the bottling costs take up
// by their vouchers: rows and bill lines whose voucher day is on or before the later lock date
// (the parameter $n, Null when nothing is locked) are left as they are.
QString after_lock(const QString& voucher_day, int n)
{
  return QStringLiteral("(%1 > $%2::date OR $%2::date IS NULL OR %1 IS NULL)").arg(voucher_day).arg(n);
}

void spread_in_year(db::Connection& conn, int company, const QString& store, const schema::StockTable& year,
                    const Value& lock, OverheadRun& run)
{
  const QString t = year.name.toLower();
  const QString net = schema::net_received_qty_sql(QStringLiteral("s"), false);
  const QString value = QStringLiteral("(%1) * (%2)").arg(net, schema::landed_unit_rate_sql(QStringLiteral("s")));
  const QList<Value> bills{Value(company), Value(year.year_from), Value(year.year_to), lock};
  // Overhead is a cost of what was received: an issue row keeps its OVHD.
  run.rows_taken_up += conn.exec(QStringLiteral("UPDATE %1 s SET passed = 1, ovhd = CASE WHEN s.inout = 'I' THEN 0 ELSE s.ovhd END "
                                                "WHERE s.company = $1 AND COALESCE(s.passed, 0) = 0 "
                                                "AND EXISTS (SELECT 1 FROM ledger b WHERE b.company = s.company AND %2) AND %3")
                                   .arg(t, QLatin1String(kSameVoucher), after_lock(QStringLiteral("s.vcdt"), 2)),
                                 {Value(company), lock})
                         .affected_rows();
  conn.exec(QStringLiteral("UPDATE stbill b SET tovh = (SELECT sum(x.amt) FROM stbill x WHERE x.company = b.company "
                           "AND x.vctp = b.vctp AND x.vcno = b.vcno AND x.vcdt = b.vcdt), "
                           "tmod = (SELECT sum(%2) FROM %1 s WHERE s.company = b.company AND %3) "
                           "WHERE b.company = $1 AND b.vcdt BETWEEN $2 AND $3 AND %4")
              .arg(t, further_amounts_sql(QStringLiteral("s")), QLatin1String(kSameVoucher), after_lock(QStringLiteral("b.vcdt"), 4)),
            bills);
  conn.exec(QStringLiteral("UPDATE stbill b SET tbl = b.tmod + b.tovh + (SELECT sum(%2) FROM %1 s WHERE s.company = b.company "
                           "AND %3 AND COALESCE(s.rcvd, 0) - COALESCE(s.reject, 0) - COALESCE(s.short, 0) > 0) "
                           "WHERE b.company = $1 AND b.vcdt BETWEEN $2 AND $3 AND %4")
              .arg(t, value, QLatin1String(kSameVoucher), after_lock(QStringLiteral("b.vcdt"), 4)),
            bills);
  conn.exec(QStringLiteral("DROP TABLE IF EXISTS pg_temp.overhead_shares"));
  conn.exec(QStringLiteral("CREATE TEMPORARY TABLE overhead_shares ON COMMIT DROP AS "
                           "SELECT s.rowpos, s.vcdt, s.vctp, s.vcno, s.icode, %2 AS qty, "
                           "CASE WHEN %2 > 0 THEN %3 ELSE 0 END AS rate, COALESCE(b.tovh, 0) AS ovhd, "
                           "b.tbl - b.tmod - b.tovh AS tbl FROM %1 s JOIN stbill b ON b.company = s.company AND %4 "
                           "WHERE s.company = $1 AND s.vcno > 0 AND s.inout = 'I' AND s.rate > 0 AND s.ofac = $2 AND %2 > 0")
              .arg(t, net, schema::landed_unit_rate_sql(QStringLiteral("s")), QLatin1String(kSameVoucher)),
            {Value(company), Value(store)});
  // OVHD is kept per unit of the row, as the landed rate reads it (divided by the row's factor): the
  // row's share of the bill's overheads over its net quantity in that unit, so that the share enters
  // the row's value whole.
  run.rows_costed += conn.exec(QStringLiteral("UPDATE %1 s SET ovhd = (SELECT (%2) * c.ovhd / c.tbl / c.qty * COALESCE(NULLIF(s.cfact, 0), 1) "
                                              "FROM overhead_shares c WHERE c.rowpos = s.rowpos AND c.icode = s.icode AND c.vcdt = s.vcdt "
                                              "AND c.vcno = s.vcno AND c.vctp = s.vctp AND c.qty > 0 AND c.tbl > 0 LIMIT 1) "
                                              "WHERE s.company = $1 AND s.ofac = $2 AND s.vcno > 0 AND s.inout = 'I' "
                                              "AND COALESCE(s.rcvd, 0) + COALESCE(s.reject, 0) + COALESCE(s.short, 0) > 0 AND %3")
                                 .arg(t, value, after_lock(QStringLiteral("s.vcdt"), 3)),
                               {Value(company), Value(store), lock})
                       .affected_rows();
  ++run.years;
}

} // namespace

OverheadRun spread_bill_overheads(db::Connection& conn, int company, const QString& store)
{
  const QList<schema::StockTable> years = store_stock_tables(conn, company, store);
  OverheadRun run;
  db::Transaction tx(conn);
  run.locked_until = company_locks(conn, company).both();
  const Value lock = run.locked_until ? Value(*run.locked_until) : Value();
  for (const schema::StockTable& year : years)
    spread_in_year(conn, company, store, year, lock, run);
  tx.commit();
  return run;
}

} // namespace stores
