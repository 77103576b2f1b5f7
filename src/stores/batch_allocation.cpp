#include "stores/batch_allocation.h"

#include "common/app_context.h"
#include "common/decimal_rounding.h"
#include "db/advisory_locks.h"
#include "schema/stock_valuation.h"
#include "stores/receipt_marks.h"
#include "stores/store_stock.h"
#include "stores/store_tables.h"
#include "stores/stock_messages.h"

#include <QHash>
#include <QLoggingCategory>

#include <optional>

namespace stores {
namespace {

// A receipt row as the allocation walks it; quantities in base units but for `held` and `issue`,
// which are in the unit of the row as the table keeps them.
struct AllocationRow {
  QString table;
  long long rowpos = 0;
  double received = 0;   // net received, without the free quantity
  double free = 0;
  double consumed = 0;
  double cfact = 1;
  double rate = 0;       // landed rate, free goods spreading it thinner
  QString batch;
  QDate expiry;
  double held = 0;       // RCVD + FOC
  double issue = 0;      // ISSUE
};

// A document's marks are sent together after its last line. Until then the lines see what the
// lines before them took through this: each receipt row's ISSUE (unit of the row) as their marks
// leave it, by table and row.
using IssuedRows = QHash<QPair<QString, long long>, double>;

// The item's receipt rows of the store's tables in the walk's order (by year, then day and row),
// read a few at a time: an issue is mostly covered by the first open receipts, so the walk reads
// no more of the item's rows than it uses. Each table's statement keeps its text from issue to
// issue and is prepared once on the connection. The walk's first read may be made for it, with
// those of the document's other lines, in one round trip.
class ReceiptWalk {
public:
  ReceiptWalk(db::Connection& conn, const QList<schema::StockTable>& tables, const DocumentLine& line,
              const IssuedRows& issued)
    : conn_(conn), tables_(tables), issued_(issued)
  {
    const AllocationRequest& request = line.request;
    open_only_ = request.quantity > 0 || (request.quantity < 0 && request.document_number <= 100000);
    conditions_ = QStringLiteral("company = $1 AND inout = 'I' AND icode = $2 AND COALESCE(rcvd, 0) + COALESCE(foc, 0) > 0");
    if (open_only_)
      conditions_ += QStringLiteral(" AND COALESCE(rcvd, 0) + COALESCE(foc, 0) - COALESCE(issue, 0) <> 0");
    params_ = {Value(request.company), Value(request.item)};
    if (!line.batch.isEmpty()) {
      conditions_ += QStringLiteral(" AND batch = $3 AND expiry::date IS NOT DISTINCT FROM $4::date");
      params_ << Value(line.batch) << (line.expiry.isValid() ? Value(line.expiry) : Value());
    }
  }

  // The statement of the walk's first read, or none when the store has no table.
  std::optional<db::Statement> first_read() const
  {
    if (tables_.isEmpty())
      return std::nullopt;
    return read_statement(tables_.front().name, true);
  }
  // The answer to first_read(), read for the walk.
  void set_first_rows(const db::Result& rows) { first_rows_ = rows; }

  // The next receipt, or none after the last.
  std::optional<AllocationRow> next()
  {
    if (position_ == rows_.size() && !read_more())
      return std::nullopt;
    return rows_[position_++];
  }

private:
  // The first rows of a table are read on their own; the rest, when the walk gets there, at once.
  static constexpr int kFirstRows = 8;
  enum class Stage { First, Rest, Done };

  bool read_more()
  {
    for (; table_ < tables_.size(); ++table_, stage_ = Stage::First) {
      if (stage_ == Stage::Done)
        continue;
      const bool first = stage_ == Stage::First;
      const qsizetype before = rows_.size();
      const int got = read(tables_[table_].name, first);
      stage_ = first && got == kFirstRows ? Stage::Rest : Stage::Done;
      if (rows_.size() > before)
        return true;
    }
    return false;
  }

  // The table's first rows, or the rest after them. An item's receipts are many and spread over
  // the table, most of them used up long ago: walked in day order through the store's index
  // (company, store, item, day), a read touches the rows it returns and the used-up ones before
  // them, not every receipt of the item. That index orders by day within one store code, so the
  // rows are found for each store code the table holds (mostly one, itself found through an
  // index) and for those without one, and only the rows found are read whole.
  db::Statement read_statement(const QString& table, bool first) const
  {
    QList<Value> params = params_;
    params << (first ? Value(kFirstRows) : Value()) << Value(first ? 0 : kFirstRows);
    const QString limit = QStringLiteral("$%1").arg(params.size() - 1);
    const QString offset = QStringLiteral("$%1").arg(params.size());
    const auto ordered = [&](const QString& store) {
      return QStringLiteral("SELECT rowpos, chdate FROM %1 AS s WHERE %2 AND %3 ORDER BY chdate, rowpos LIMIT %4::bigint + %5::bigint")
        .arg(table.toLower(), store, conditions_, limit, offset);
    };
    const QString sql =
      QStringLiteral("WITH RECURSIVE codes(ofac) AS (SELECT min(ofac) FROM %1 WHERE company = $1 AND inout = 'I' UNION ALL "
                     "SELECT (SELECT min(ofac) FROM %1 WHERE company = $1 AND inout = 'I' AND ofac > codes.ofac) FROM codes "
                     "WHERE codes.ofac IS NOT NULL), "
                     "found AS (SELECT r.* FROM codes CROSS JOIN LATERAL (%4) AS r UNION ALL (%5) ORDER BY chdate, rowpos "
                     "LIMIT %6 OFFSET %7) "
                     "SELECT rowpos, %2 AS received, COALESCE(foc, 0) * COALESCE(NULLIF(cfact, 0), 1) AS free, "
                     "COALESCE(issue, 0) * COALESCE(NULLIF(cfact, 0), 1) AS consumed, "
                     "COALESCE(NULLIF(cfact, 0), 1) AS cfact, COALESCE(%3, 0) AS rate, batch::varchar AS batch, "
                     "expiry::date AS expiry, COALESCE(rcvd, 0) + COALESCE(foc, 0) AS held, COALESCE(issue, 0) AS issue "
                     "FROM found JOIN %1 USING (rowpos) ORDER BY found.chdate, rowpos")
        .arg(table.toLower(), schema::net_received_qty_sql({}, false), schema::landed_unit_rate_sql({}),
             ordered(QStringLiteral("s.ofac = codes.ofac")), ordered(QStringLiteral("s.ofac IS NULL")), limit, offset);
    return {sql, params};
  }

  // Reads the table's first rows, or the rest after them, and keeps those the document's earlier
  // lines have left open; returns how many the table gave.
  int read(const QString& table, bool first)
  {
    db::Result r;
    if (first && table_ == 0 && first_rows_) {
      r = *first_rows_;
      first_rows_.reset();
    } else {
      r = conn_.exec_batch({read_statement(table, first)}).front();
    }
    for (int i = 0; i < r.rows(); ++i) {
      AllocationRow row;
      row.table = table;
      row.rowpos = static_cast<long long>(r.value(i, 0).toDouble());
      row.received = r.value(i, 1).toDouble();
      row.free = r.value(i, 2).toDouble();
      row.consumed = r.value(i, 3).toDouble();
      row.cfact = r.value(i, 4).toDouble();
      const double landed = r.value(i, 5).toDouble();
      row.rate = row.free != 0 ? row.received * landed / (row.received + row.free) : landed;
      row.batch = r.text(i, 6);
      row.expiry = r.is_null(i, 7) ? QDate() : r.value(i, 7).toDateTime().date();
      row.held = r.value(i, 8).toDouble();
      row.issue = r.value(i, 9).toDouble();
      if (const auto earlier = issued_.constFind({table, row.rowpos}); earlier != issued_.cend()) {
        row.issue = *earlier;
        row.consumed = row.issue * row.cfact;
        if (open_only_ && row.held - row.issue == 0)
          continue;
      }
      rows_ << row;
    }
    return r.rows();
  }

  db::Connection& conn_;
  const QList<schema::StockTable>& tables_;
  const IssuedRows& issued_;
  bool open_only_ = true;
  QString conditions_;
  QList<Value> params_;
  std::optional<db::Result> first_rows_;
  qsizetype table_ = 0;          // the table being read
  Stage stage_ = Stage::First;   // what of it is read next
  QList<AllocationRow> rows_;
  qsizetype position_ = 0;       // the next row of rows_ to walk
};

// What the walk took of a row: the row used up, or the quantity (base units) taken from it.
struct Taken {
  AllocationRow row;
  double quantity = 0;
  bool used_up = false;
};

// Marks the rows (part of each, or used up), adding them to the document's, or lists the shares
// for the document; either way the lines after see the rows as the marks would leave them, so that
// no two lines are given the same goods.
void mark_allocated(const AllocationRequest& request, const QList<Taken>& taken, ReceiptMarks& marks, IssuedRows& issued,
                    QList<AllocatedRow>& allocation)
{
  const bool listed = request.line >= 1;
  for (const Taken& t : taken) {
    const double quantity = t.quantity / t.row.cfact;
    issued.insert({t.row.table, t.row.rowpos}, t.used_up ? t.row.held : t.row.issue + quantity);
    if (listed) {
      allocation.append({request.line, t.row.table, t.row.rowpos, quantity});
      continue;
    }
    RowMark& mark = marks[t.row.table.toLower()][t.row.rowpos];
    if (t.used_up)
      mark = {true, {}};
    else
      mark.added << quantity;
  }
}

// Allocates one line over the receipts of its walk; its marks join the document's.
double allocate_line(AppContext& ctx, ReceiptWalk& walk, DocumentLine& line, ReceiptMarks& marks, IssuedRows& issued,
                     QList<AllocatedRow>& allocation)
{
  const AllocationRequest& request = line.request;
  QList<Taken> taken;
  bool any_row = false;
  const bool batch_given = !line.batch.isEmpty();
  double left = request.quantity;
  double sum = 0;
  double rate = 0;
  while (const std::optional<AllocationRow> row = walk.next()) {
    any_row = true;
    rate = row->rate;
    if (!batch_given && line.batch.isEmpty() && !row->batch.isEmpty()) {
      line.batch = row->batch;
      line.expiry = row->expiry.isValid() ? row->expiry : ctx.YEAR_FROM.addDays(365);
    }
    const double remaining = row->received + row->free - row->consumed;
    if (remaining >= left) {
      taken.append({*row, left, false});
      sum += rate * left;
      left = 0;
      break;
    }
    sum += remaining * rate;
    left -= remaining;
    taken.append({*row, remaining, true});
  }
  if (!any_row)
    return request.default_rate;
  mark_allocated(request, taken, marks, issued, allocation);
  if (request.quantity == 0)
    return round_half_away(rate, 4);
  return round_half_away((sum + left * rate) / request.quantity, 4);
}

// The document's own transaction when the caller has none, holding its item locks from its first
// reads to its marks. It begins in the round trip of the first reads and commits in that of the
// marks, costing none of its own; an allocation that fails between rolls it back.
class DocumentTransaction {
public:
  explicit DocumentTransaction(db::Connection& conn) : conn_(conn), own_(!conn.in_transaction()) {}
  ~DocumentTransaction()
  {
    if (!own_ || !conn_.is_open() || !conn_.in_transaction())
      return;
    try {
      conn_.exec(QStringLiteral("ROLLBACK"));
    } catch (const db::Error& e) {
      // The failure being unwound is the one the caller hears of.
      qWarning().noquote() << "stock issue rollback failed:" << e.message();
    }
  }
  DocumentTransaction(const DocumentTransaction&) = delete;
  DocumentTransaction& operator=(const DocumentTransaction&) = delete;

  void begin(std::vector<db::Statement>& batch) const
  {
    if (own_)
      batch.insert(batch.begin(), db::Statement{QStringLiteral("BEGIN"), {}});
  }
  void commit(std::vector<db::Statement>& batch) const
  {
    if (own_)
      batch.push_back(db::Statement{QStringLiteral("COMMIT"), {}});
  }

private:
  db::Connection& conn_;
  bool own_;
};

// The locks of the items the lines take from, one for each company, store and item: another
// document issuing one of them waits until this one's marks are committed, and so reads them.
db::Statement issued_item_locks(const QList<DocumentLine>& lines)
{
  db::LockSet locks;
  for (const DocumentLine& line : lines)
    locks.add(db::stock_issue_lock(line.request.company, line.request.store, line.request.item));
  return locks.statement();
}

} // namespace

QList<double> allocate_document_batches(AppContext& ctx, QList<DocumentLine>& lines, QList<AllocatedRow>& allocation)
{
  db::Connection& conn = ctx.CS_BRIMVALETTA;
  // A document's lines are mostly of one store, whose tables are then listed once.
  QHash<QPair<int, QString>, QList<schema::StockTable>> tables;
  for (const DocumentLine& line : lines) {
    const QPair<int, QString> store{line.request.company, line.request.store.trimmed().toUpper()};
    if (!tables.contains(store))
      tables.insert(store, store_stock_tables(conn, line.request.company, line.request.store));
  }
  IssuedRows issued;
  std::vector<ReceiptWalk> walks;
  walks.reserve(lines.size());
  std::vector<db::Statement> first_reads;
  std::vector<ReceiptWalk*> reading;
  for (const DocumentLine& line : lines) {
    const QPair<int, QString> store{line.request.company, line.request.store.trimmed().toUpper()};
    walks.emplace_back(conn, tables[store], line, issued);
    if (std::optional<db::Statement> read = walks.back().first_read()) {
      first_reads.push_back(*read);
      reading.push_back(&walks.back());
    }
  }
  // The items' locks and the first receipts of every line in one round trip, the reads after the
  // locks: the marks are sent last, so the tables answer alike for every line, and no other
  // document changes them before this one's marks are committed.
  DocumentTransaction transaction(conn);
  const size_t ahead = first_reads.size();
  first_reads.insert(first_reads.begin(), issued_item_locks(lines));
  transaction.begin(first_reads);
  const size_t skipped = first_reads.size() - ahead;
  const std::vector<db::Result> first_rows = conn.exec_batch(first_reads);
  for (size_t i = 0; i < reading.size(); ++i)
    reading[i]->set_first_rows(first_rows[skipped + i]);
  ReceiptMarks marks;
  QList<double> rates;
  for (qsizetype i = 0; i < lines.size(); ++i)
    rates << allocate_line(ctx, walks[i], lines[i], marks, issued, allocation);
  // One transaction of their own, or a part of the caller's.
  std::vector<db::Statement> writes = mark_statements(marks);
  transaction.commit(writes);
  if (!writes.empty())
    conn.exec_batch(writes);
  return rates;
}

double ALLOCATE_ISSUE_BATCHES(AppContext& ctx, const AllocationRequest& request, QList<AllocatedRow>& allocation,
                              QString& batch, QDate& expiry)
{
  QList<DocumentLine> lines{{request, batch, expiry}};
  const double rate = allocate_document_batches(ctx, lines, allocation).front();
  batch = lines.front().batch;
  expiry = lines.front().expiry;
  return rate;
}

bool CHECK_STOCK_AVAILABLE(AppContext& ctx, const AvailabilityCheck& check)
{
  db::Connection& conn = ctx.CS_BRIMVALETTA;
  const int company = ctx.mCOMPANY_NUMBER;
  if (check.batch_mode) {
    // The first batch with stock decides.
    const QList<BatchBalance> batches =
      store_batches(conn, company, {check.store, check.item, check.batch, check.expiry, check.date});
    const double balance = batches.isEmpty() ? 0 : batches.first().balance;
    if (!batches.isEmpty() && check.required <= check.add_back + round_half_away(balance, 3))
      return true;
    show_shortage(ctx, check.item_name, check.required, QStringLiteral("Quantity in batch : ") + plain_quantity(balance));
    return false;
  }
  if (check.required <= 0)
    return true;
  // The balance the item's stock function gives, which leaves out an item without stock.
  const StoreStock stock = store_stock(conn, company, check.store, check.item, check.date);
  const double balance = stock.listed && stock.balance() > 0 ? stock.balance() : 0;
  if (balance > 0 && check.required <= check.add_back + round_half_away(balance, 3))
    return true;
  show_shortage(ctx, check.item_name, check.required, QStringLiteral("Quantity at hand : ") + plain_quantity(check.add_back + balance));
  return false;
}

} // namespace stores
