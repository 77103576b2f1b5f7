#include "schema/opening_stock.h"

#include "db/catalog.h"
#include "schema/financial_year.h"
#include "schema/schema_log.h"
#include "schema/stock_line_functions.h"
#include "schema/stock_valuation.h"
#include "schema/yearwise_store.h"

#include <QLocale>

namespace schema {

namespace {

// The carried rows of one source, grouped by company, store, item and batch, dated `$1` with the
// month `$2` and year `$3` of that day.
const char* const kIntoWork = "INSERT INTO carried_stock (company, ofac, icode, chdate, mth, year, rcvd, issue, rcvdval, "
                              "issueval, opbal, batch) ";

QList<Value> day_values(const QDate& day)
{
  return {Value(day), Value(QLocale::c().toString(day, QStringLiteral("MMM"))), Value(day.year())};
}

void require_table(db::Connection& conn, const QString& table, const QString& why)
{
  if (!db::catalog::table_exists(conn, table))
    throw db::Error(QStringLiteral("42P01"), QStringLiteral("The opening stock cannot be carried: %1 (table %2) is missing.")
                                               .arg(why, table));
}

// The balance of an opening-balance table: quantities and values as received less issued.
QString opening_balance_select(const QString& table, const QString& where)
{
  return QStringLiteral("SELECT company, ofac, icode, $1::date, $2, $3, ROUND(SUM(COALESCE(rcvd, 0) - COALESCE(issue, 0))::numeric, 6), 0, "
                        "ROUND(SUM(COALESCE(rcvdval, 0) - COALESCE(issueval, 0))::numeric, 8), 0, 1, batch FROM %1 %2 "
                        "GROUP BY company, ofac, icode, batch")
    .arg(table, where);
}

// A year's movements of one store: what each line adds to the stock at hand, as the daily views
// count it.
QString movements_select(const QString& table)
{
  return QStringLiteral(
           "SELECT s.company, s.ofac, s.icode, $1::date, $2, $3, "
           "ROUND(SUM(%3 * v.net_qty_free)::numeric, 6), 0, ROUND(SUM(%3 * v.line_value)::numeric, 8), 0, 1, "
           "s.batch FROM %1 s%2 GROUP BY s.company, s.ofac, s.icode, s.batch")
    .arg(table, stock_line_valuation(QStringLiteral("s"), QStringLiteral("v")),
         stock_movement_factor(StockMovement::Held, QStringLiteral("s")));
}

} // namespace

QString opening_table_name(const QDate& year_from, const QDate& year_to)
{
  return QStringLiteral("ST_DAY_OPBAL%1_%2").arg(year_from.year()).arg(year_to.year());
}

void CARRY_OPENING_STOCK(db::Connection& conn, int company, const QDate& year_from, const QDate& year_to)
{
  require_table(conn, QStringLiteral("st_day_opbal"), QStringLiteral("the database keeps no stores data"));
  const QString target = opening_table_name(year_from, year_to);
  db::Transaction tx(conn);
  conn.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (LIKE st_day_opbal INCLUDING ALL)").arg(target));
  // A year carried again gets its rows anew, never a second set beside the first.
  conn.exec(QStringLiteral("DELETE FROM ") + target);
  const QList<YearSpan> previous = financial_year_map().select(
    conn, QStringLiteral("company = $1 AND year_from < $2 AND year_to < $3 ORDER BY year_from DESC LIMIT 1"),
    {Value(company), Value(year_from), Value(year_to)});
  const QString columns = QStringLiteral(
    "(company, ofac, icode, chdate, mth, year, rcvd, issue, rcvdval, issueval, opbal, batch) ");
  if (previous.isEmpty()) {
    conn.exec(QStringLiteral("INSERT INTO %1 %2").arg(target, columns)
                + opening_balance_select(QStringLiteral("st_day_opbal"), QStringLiteral("WHERE chdate < $4")),
              day_values(year_from.addDays(-1)) << Value(year_from));
    tx.commit();
    return;
  }
  const QDate p_from = previous.front().from;
  const QDate p_to = previous.front().to;
  const QString p_opening = opening_table_name(p_from, p_to);
  require_table(conn, p_opening, QStringLiteral("the previous year's opening stock"));
  // A work table of this transaction alone: it goes with the transaction, whatever happens.
  conn.exec(QStringLiteral("CREATE TEMP TABLE carried_stock (company integer, ofac varchar(21), icode varchar(21), "
                           "chdate timestamp(0), mth varchar(3), year integer, rcvd numeric, issue numeric, "
                           "rcvdval numeric, issueval numeric, opbal smallint, batch varchar(20)) ON COMMIT DROP"));
  const QList<Value> day = day_values(p_to);
  if (conn.exec(QStringLiteral("SELECT count(*) FROM parameter WHERE type = 'F'")).value(0, 0).toInt() > 0) {
    conn.exec(QString::fromLatin1(kIntoWork) + opening_balance_select(p_opening, QString()), day);
    StockTableFilter year;
    year.from = p_from;
    year.to = p_to;
    year.existing_only = true;  // a store opened after the previous year has nothing to carry
    for (const StockTable& t : stock_tables(conn, company, year))
      if (t.year_from == p_from && t.year_to == p_to)
        conn.exec(QString::fromLatin1(kIntoWork) + movements_select(t.name), day);
  }
  conn.exec(QStringLiteral("INSERT INTO %1 %2").arg(target, columns)
            + QStringLiteral("SELECT company, ofac, icode, chdate, mth, year, ROUND(SUM(rcvd), 6), ROUND(SUM(issue), 6), "
                             "ROUND(SUM(rcvdval), 8), ROUND(SUM(issueval), 8), opbal, batch FROM carried_stock "
                             "WHERE COALESCE(icode, '') <> '' GROUP BY company, ofac, icode, chdate, mth, year, opbal, batch "
                             "HAVING COALESCE(SUM(rcvd - issue), 0) <> 0"));
  tx.commit();
}

void FILL_ITEM_WAREHOUSES(db::Connection& conn)
{
  const db::Result stores = conn.exec(QStringLiteral("SELECT abvr FROM parameter WHERE type = 'F' ORDER BY abvr"));
  if (stores.rows() == 0)
    return;
  QStringList names;
  for (int row = 0; row < stores.rows(); ++row)
    names << stores.text(row, 0).trimmed().toUpper();
  // Stores compare as the lookup list keeps them: without regard to letter case and trailing blanks.
  conn.exec(QStringLiteral(
              "UPDATE stname s SET wh = (SELECT string_agg('''' || st.abvr || '''', ',' ORDER BY st.ord) "
              "FROM unnest(string_to_array($1, chr(9))) WITH ORDINALITY st(abvr, ord) "
              "WHERE EXISTS (SELECT 1 FROM st_day d WHERE upper(trim(d.ofac)) = st.abvr AND d.icode = s.icode "
              "AND COALESCE(d.icode, '') <> ''))"),
            {Value(names.join(QChar(9)))});
}

} // namespace schema
