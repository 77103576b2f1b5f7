/*
 * Values an issue of stock and books what it took from the opening stock and the receipts.
 * value_stock_issue checks the line and passes it to value_and_mark, which under the item's lock
 * reads the stock, gathers rows for a batch or a bulk walk, and writes the outcome through
 * write_issue. A line that cannot be valued writes nothing. Messages wait until the transaction is
 * over.
 */
#include "stores/stock_issue.h"

#include "common/app_context.h"
#include "common/services.h"
#include "db/advisory_locks.h"
#include "schema/stock_valuation.h"
#include "stores/receipt_marks.h"
#include "stores/stock_messages.h"
#include "stores/store_stock.h"
#include "stores/store_tables.h"

#include <algorithm>

namespace stores {
namespace {

// Made as a statement so that it can travel in one batch with the reads. It has to come first
// there: a read ahead of it could miss what another issue is just taking.
db::Statement issue_lock(int company, const QString& store, const QString& item)
{
  return db::LockSet().add(db::stock_issue_lock(company, store, item)).statement();
}

db::Statement opening_read(int company, const QString& store, const QString& item)
{
  // read_opening takes these columns by position, so both must change together. Should an item
  // have several opening rows, the one with the lowest rowpos counts.
  return {QStringLiteral("SELECT rowpos, COALESCE(rcvd, 0), COALESCE(issue, 0), COALESCE(rcvdval, 0), COALESCE(issueval, 0) "
                         "FROM st_day_opbal WHERE company = $1 AND ofac = $2 AND icode = $3 AND COALESCE(opbal, 0) = 1 "
                         "ORDER BY rowpos LIMIT 1"),
          {Value(company), Value(store), Value(item)}};
}

OpeningStock read_opening(const db::Result& r)
{
  OpeningStock row;
  if (r.rows() == 0)
    return row;
  // Set only when a row came back; this is how an item without opening stock differs from one
  // whose figures are all zero.
  row.found = true;
  row.rowpos = static_cast<long long>(r.value(0, 0).toDouble());
  row.rcvd = r.value(0, 1).toDouble();
  row.issue = r.value(0, 2).toDouble();
  row.rcvdval = r.value(0, 3).toDouble();
  row.issueval = r.value(0, 4).toDouble();
  return row;
}

QString factor_sql()
{
  // A factor that is null or zero counts as 1. Multiplying by it turns the row's unit into base
  // units: ISSUE 2 with a factor of 12 is 24.
  return QStringLiteral("COALESCE(NULLIF(cfact, 0), 1)");
}

// The receipts of the year's table still open up to the day, oldest first or newest first. First
// in first out counts the free quantity as part of the receipt; last in first out leaves it aside.
db::Statement open_receipts_read(int company, const IssueLine& line, bool newest_first)
{
  const QString net = schema::net_received_qty_sql({}, false);
  // Take a receipt with a factor of 1, 10 net and 2 free, of which 10 are issued: it is still open
  // first in first out (10 < 12) but closed last in first out (10 < 10 fails).
  const QString open_limit = newest_first ? net : schema::net_received_qty_sql({}, true);
  // read_open_receipts relies on this column order. Receipts of one day are ordered by rowpos in
  // the same direction as the days, so that rows of equal date have a fixed order too.
  return {QStringLiteral("SELECT rowpos, %1, COALESCE(foc, 0) * %2, COALESCE(issue, 0) * %2, %2, COALESCE(%3, 0) FROM %4 "
                         "WHERE company = $1 AND inout = 'I' AND ofac = $2 AND icode = $3 AND chdate <= $4 "
                         "AND COALESCE(issue, 0) * %2 < %5 ORDER BY chdate %6, rowpos %6")
            .arg(net, factor_sql(), schema::landed_unit_rate_sql({}), line.year_table.toLower(), open_limit,
                 newest_first ? QStringLiteral("DESC") : QStringLiteral("ASC")),
          {Value(company), Value(line.store), Value(line.item), Value(line.date)}};
}

QList<OpenReceipt> read_open_receipts(const db::Result& r, const QString& table)
{
  QList<OpenReceipt> receipts;
  for (int i = 0; i < r.rows(); ++i)
    receipts.append({table, static_cast<long long>(r.value(i, 0).toDouble()), r.value(i, 1).toDouble(),
                     r.value(i, 2).toDouble(), r.value(i, 3).toDouble(), r.value(i, 4).toDouble(), r.value(i, 5).toDouble()});
  return receipts;
}

// What an item kept in bulk needs of the tables: the opening row and the open receipts, for the
// methods that take from them and only when the stock covers the issue.
BulkIssue bulk_issue_of(db::Connection& conn, int company, int method, const IssueLine& line, const ItemStock& stock)
{
  BulkIssue issue{method, line.quantity, stock, {}, {}};
  // For these cases the walk gets the stock figures alone, with no opening row and an empty
  // receipt list, and the second trip to the server is saved.
  if (!stock.found || stock.at_hand() < line.quantity || method == kNoValuation || method == kWeightedAverage)
    return issue;
  // No lock is taken here, because value_and_mark already holds it. Methods other than last in
  // first out read the oldest receipts first.
  const std::vector<db::Result> r =
    conn.exec_batch({opening_read(company, line.store, line.item), open_receipts_read(company, line, method == kLifo)});
  issue.opening = read_opening(r[0]);
  issue.receipts = read_open_receipts(r[1], line.year_table);
  return issue;
}

// The receipts of the batch in every year of the store, newest year first, each row with its
// consumed quantity in base units; the opening row for the opening batch.
BatchIssue batch_issue_of(db::Connection& conn, int company, int method, const IssueLine& line)
{
  // The batch name "Op.Bal" stands for the opening stock, not for a batch of receipts.
  BatchIssue issue{method, line.quantity, line.batch == QStringLiteral("Op.Bal"), {}, {}};
  QList<schema::StockTable> tables = store_stock_tables(conn, company, line.store);
  std::reverse(tables.begin(), tables.end());
  std::vector<db::Statement> reads{opening_read(company, line.store, line.item)};
  // The method orders the rows within a year only; the years themselves run newest first in either
  // case. An invalid expiry is sent as null, and IS NOT DISTINCT FROM lets it match the rows
  // without an expiry, which a plain = would never do.
  for (const schema::StockTable& table : tables)
    reads.push_back(
      {QStringLiteral("SELECT %1, COALESCE(issue, 0) AS consumed FROM %2 WHERE company = $1 AND ofac = $2 AND icode = $3 "
                      "AND inout = 'I' AND batch = $4 AND expiry::date IS NOT DISTINCT FROM $5::date ORDER BY chdate %3, rowpos %3")
         .arg(stock_row_map(table.name.toLower()).select_list(), table.name.toLower(),
              method == kLifo ? QStringLiteral("DESC") : QStringLiteral("ASC")),
       {Value(company), Value(line.store), Value(line.item), Value(line.batch),
        line.expiry.isValid() ? Value(line.expiry) : Value()}});
  const std::vector<db::Result> r = conn.exec_batch(reads);
  // The opening row is read for every batch but handed on only for the opening batch, so other
  // batches cannot draw on it.
  if (issue.opening_batch)
    issue.opening = read_opening(r[0]);
  for (qsizetype t = 0; t < tables.size(); ++t) {
    // Result 0 belongs to the opening read, hence the shift by one.
    const db::Result& rows = r[t + 1];
    const QList<StockRow> read = stock_row_map(tables[t].name.toLower()).read(rows);
    // Found by name, since its position depends on how many columns the row map selects before it.
    const int consumed_at = rows.column_index(QStringLiteral("consumed"));
    for (int i = 0; i < read.size(); ++i) {
      // The same rule as factor_sql, applied here because the query returns ISSUE in the unit of
      // the row: 3 with a factor of 12 counts as 36.
      const double cfact = read[i].cfact == 0 ? 1 : read[i].cfact;
      issue.receipts.append({tables[t].name, read[i], rows.value(i, consumed_at).toDouble() * cfact});
    }
  }
  return issue;
}

// The one writer of what an issue took: the receipts' ISSUE (unit of the row) and the opening
// stock's ISSUE and ISSUEVAL, sent together.
void write_issue(db::Connection& conn, const IssueValuation& valuation)
{
  ReceiptMarks marks;
  // The walk counts in base units and ISSUE is kept in the row's unit, so 24 taken at a factor of
  // 12 adds 2. Several takes from one row gather under one key and become one update of that row.
  for (const ReceiptTake& take : valuation.receipts)
    marks[take.table.toLower()][take.rowpos].added << take.quantity / take.cfact;
  std::vector<db::Statement> writes = mark_statements(marks);
  // A row used up is set to what it received instead of being added to, so quantity and value
  // close exactly, with no remainder from rounding: 10 received at a value of 99.99 end as 10 and
  // 99.99 issued.
  for (const OpeningTake& take : valuation.opening)
    writes.push_back({QStringLiteral("UPDATE st_day_opbal SET issue = CASE WHEN $4::boolean THEN COALESCE(rcvd, 0) "
                                     "ELSE COALESCE(issue, 0) + $1 END, issueval = CASE WHEN $4::boolean THEN COALESCE(rcvdval, 0) "
                                     "ELSE COALESCE(issueval, 0) + $2 END WHERE rowpos = $3"),
                      {Value(take.quantity), Value(take.value), Value(take.rowpos), Value(take.used_up)}});
  if (!writes.empty())
    conn.exec_batch(writes);
}

void tell_unvalued(AppContext& ctx, const IssueLine& line, const IssueValuation& valuation)
{
  QString balance_line;
  // The label has to fit the balance in valuation.shown, which means something different in each
  // case. With None there is no shortage to tell, and the user sees no message.
  switch (valuation.unvalued) {
  case Unvalued::AtHand:
    balance_line = QStringLiteral("Quantity at hand : ");
    break;
  case Unvalued::ThisYear:
    balance_line = QStringLiteral("Not valued from this year's receipts : ");
    break;
  case Unvalued::Batch:
    balance_line = QStringLiteral("Batch Balance : ");
    break;
  case Unvalued::None:
    return;
  }
  show_shortage(ctx, line.item_name, valuation.short_of, balance_line + plain_quantity(valuation.shown));
}

// The valuation of the line, written when it is valued, in one transaction under the item's lock.
IssueValuation value_and_mark(AppContext& ctx, int method, const IssueLine& line)
{
  const int company = ctx.mCOMPANY_NUMBER;
  db::Connection& conn = ctx.CS_BRIMVALETTA;
  db::Transaction tx(conn);
  // The lock and the stock read share one batch, lock first; the valuation and the writes below
  // rest on these figures, so the lock has to last until the commit.
  const std::vector<db::Result> asked = conn.exec_batch(
    {issue_lock(company, line.store, line.item), store_stock_statement(conn, company, line.store, line.item, line.date)});
  const ItemStock stock = read_store_stock(asked[1]).by_day();
  // An item that was not found goes the bulk way, where bulk_issue_of stops before reading any
  // rows.
  const IssueValuation valuation = stock.found && stock.batch_issue
                                     ? walk_batch_issue(batch_issue_of(conn, company, method, line))
                                     : walk_bulk_issue(bulk_issue_of(conn, company, method, line, stock));
  if (valuation.valued()) {
    write_issue(conn, valuation);
    tx.commit();
  }
  return valuation;
}

} // namespace

void ISSUE_OPENING_STOCK(db::Connection& conn, int company, const QString& store, const QString& item, double& quantity)
{
  db::Transaction tx(conn);
  const std::vector<db::Result> r = conn.exec_batch({issue_lock(company, store, item), opening_read(company, store, item)});
  // The take works on a copy, and the caller's quantity changes only after the commit. If a
  // statement throws, the caller still has the full quantity.
  double left = quantity;
  IssueValuation valuation;
  if (const std::optional<OpeningTake> take = take_opening(read_opening(r[1]), left))
    valuation.opening << *take;
  write_issue(conn, valuation);
  tx.commit();
  quantity = left;
}

int valuation_method(AppContext& ctx)
{
  Recordset& company = ctx.RS_BRIMVALETTA;
  // The field is read only when the recordset stands on a row that has it. Without one, or with a
  // method of 0, first in first out applies.
  const bool on_row = company.is_open() && !company.eof() && !company.bof() && company.HasField(QStringLiteral("EVALU"));
  const int method = on_row ? static_cast<int>(company.Fields(QStringLiteral("EVALU")).toDouble()) : 0;
  return method == 0 ? kFifo : method;
}

bool value_stock_issue(AppContext& ctx, int method, const IssueLine& line, double& rate)
{
  // Lines of another kind and lines of zero quantity are turned away before any lock or message,
  // with the rate untouched.
  if (line.kind != QStringLiteral("O") || line.quantity == 0)
    return false;
  // The table name becomes part of the SQL text in open_receipts_read, where a parameter cannot
  // stand for it, so it is checked before any statement is built.
  if (!db::is_safe_identifier(line.year_table))
    throw db::Error(QStringLiteral("42602"), QStringLiteral("\"%1\" cannot name a stock table").arg(line.year_table));
  // The messages come once the transaction has ended, so that no other workstation waits for the
  // item while the user reads them.
  const IssueValuation valuation = value_and_mark(ctx, method, line);
  if (!valuation.valued()) {
    tell_unvalued(ctx, line, valuation);
    return false;
  }
  if (valuation.discrepancy)
    ctx.ui->message_box(QStringLiteral("Discrepancy in item Quantity\r\nPlease Check ") + line.item_name, msgbox::OkOnly,
                        ctx.APP_NAME);
  // True means that the issue was booked, not that a rate was found: without one, the caller's
  // rate stays as it came in.
  if (valuation.rate)
    rate = *valuation.rate;
  return true;
}

bool VALUE_STOCK_ISSUE(AppContext& ctx, const IssueLine& line, double& rate)
{
  return value_stock_issue(ctx, valuation_method(ctx), line, rate);
}

} // namespace stores
