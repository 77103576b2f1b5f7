#include "stores/stock_issue.h"

#include "common/app_context.h"
#include "common/services.h"
#include "common/decimal_rounding.h"
#include "schema/stock_valuation.h"
#include "stores/store_tables.h"
#include "stores/stock_messages.h"

#include <algorithm>

namespace stores {
namespace {

double round2(double value)
{
  return decimal_round(value, 2, false);
}

// A charge text: its number, and whether a "%" follows it.
struct IssueCharge {
  double value = 0;
  bool percent = false;
};

IssueCharge read_charge(const QString& text)
{
  QString t = text.trimmed();
  IssueCharge charge;
  charge.percent = t.endsWith(u'%');
  if (charge.percent)
    t.chop(1);
  charge.value = Value(t).toDouble();
  return charge;
}

QString charge_text(double value, int flag)
{
  return plain_quantity(value) + (flag != 0 ? QStringLiteral("%") : QString());
}

// What the stock views hold for the item up to the day.
struct ItemStock {
  bool found = false;
  bool batch_issue = false;
  double received = 0;
  double issued = 0;
  double value = 0;
  double at_hand() const { return received - issued; }
};

// Asked for every line of a document: the view is a union of every store's every year, which
// costs the server far more to plan than to answer, so the question keeps one plan for any item
// and day.
ItemStock item_stock_at(db::Connection& conn, int company, const IssueLine& line)
{
  const db::Result r = conn.exec_batch(
    {{QStringLiteral("SELECT COALESCE(i.batchissue, 0), sum(COALESCE(d.rcvd, 0)), sum(COALESCE(d.issue, 0)), "
                     "sum(COALESCE(d.rcvdval, 0) - COALESCE(d.issueval, 0)) FROM st_day d JOIN stname i ON d.icode = i.icode "
                     "WHERE d.company = $1 AND d.ofac = $2 AND d.icode = $3 AND d.chdate <= $4 GROUP BY d.icode, i.batchissue"),
      {Value(company), Value(line.store), Value(line.item), Value(line.date)}, {}, false, true}}).front();
  ItemStock stock;
  if (r.rows() == 0)
    return stock;
  stock.found = true;
  stock.batch_issue = r.value(0, 0).toDouble() != 0;
  stock.received = r.value(0, 1).toDouble();
  stock.issued = r.value(0, 2).toDouble();
  stock.value = r.value(0, 3).toDouble();
  return stock;
}

struct OpeningRow {
  bool found = false;
  long long rowpos = 0;
  double rcvd = 0;
  double issue = 0;
  double rcvdval = 0;
  double issueval = 0;
  double rate() const { return rcvd != 0 ? rcvdval / rcvd : 0; }
};

OpeningRow opening_row_of(db::Connection& conn, int company, const QString& store, const QString& item)
{
  const db::Result r = conn.exec(
    QStringLiteral("SELECT rowpos, COALESCE(rcvd, 0), COALESCE(issue, 0), COALESCE(rcvdval, 0), COALESCE(issueval, 0) "
                   "FROM st_day_opbal WHERE company = $1 AND ofac = $2 AND icode = $3 AND COALESCE(opbal, 0) = 1 "
                   "ORDER BY rowpos LIMIT 1"),
    {Value(company), Value(store), Value(item)});
  OpeningRow row;
  if (r.rows() == 0)
    return row;
  row.found = true;
  row.rowpos = static_cast<long long>(r.value(0, 0).toDouble());
  row.rcvd = r.value(0, 1).toDouble();
  row.issue = r.value(0, 2).toDouble();
  row.rcvdval = r.value(0, 3).toDouble();
  row.issueval = r.value(0, 4).toDouble();
  return row;
}

// An open receipt of the year's table as the first-in and last-in walks read it, in base units.
struct OpenReceipt {
  long long rowpos = 0;
  double qty = 0;      // net received, without the free quantity
  double free = 0;
  double consumed = 0;
  double cfact = 1;
  double rate = 0;
};

QString factor_sql()
{
  return QStringLiteral("COALESCE(NULLIF(cfact, 0), 1)");
}

// The receipts of the table still open up to the day, oldest first or newest first. First in
// first out counts the free quantity as part of the receipt; last in first out leaves it aside.
QList<OpenReceipt> open_receipts(db::Connection& conn, int company, const IssueLine& line, bool newest_first)
{
  const QString net = schema::net_received_qty_sql({}, false);
  const QString open_limit = newest_first ? net : schema::net_received_qty_sql({}, true);
  const db::Result r = conn.exec(
    QStringLiteral("SELECT rowpos, %1, COALESCE(foc, 0) * %2, COALESCE(issue, 0) * %2, %2, COALESCE(%3, 0) FROM %4 "
                   "WHERE company = $1 AND inout = 'I' AND ofac = $2 AND icode = $3 AND chdate <= $4 "
                   "AND COALESCE(issue, 0) * %2 < %5 ORDER BY chdate %6, rowpos %6")
      .arg(net, factor_sql(), schema::landed_unit_rate_sql({}), line.year_table.toLower(), open_limit,
           newest_first ? QStringLiteral("DESC") : QStringLiteral("ASC")),
    {Value(company), Value(line.store), Value(line.item), Value(line.date)});
  QList<OpenReceipt> receipts;
  for (int i = 0; i < r.rows(); ++i)
    receipts.append({static_cast<long long>(r.value(i, 0).toDouble()), r.value(i, 1).toDouble(), r.value(i, 2).toDouble(),
                     r.value(i, 3).toDouble(), r.value(i, 4).toDouble(), r.value(i, 5).toDouble()});
  return receipts;
}

void add_consumed(db::Connection& conn, const QString& table, long long rowpos, double base_quantity, double cfact)
{
  conn.exec(QStringLiteral("UPDATE %1 SET issue = COALESCE(issue, 0) + $1 WHERE rowpos = $2").arg(table.toLower()),
            {Value(base_quantity / cfact), Value(rowpos)});
}

// Takes the balance from the receipts in their order and returns the value taken. With
// `free_first` the receipt's free quantity is part of what it offers and is used up before its
// paid quantity, across issues, so an issue pays only for paid units, never for less than none.
double take_from_receipts(db::Connection& conn, const IssueLine& line, const QList<OpenReceipt>& receipts,
                          bool free_first, double& balance)
{
  double value = 0;
  for (const OpenReceipt& r : receipts) {
    if (balance <= 0)
      break;
    const double available = r.qty + (free_first ? r.free : 0) - r.consumed;
    if (available <= 0)
      continue;
    const double take = std::min(balance, available);
    double paid = take;
    if (free_first)
      paid -= std::min(take, std::max(0.0, r.free - r.consumed));
    value = round2(value + round2(paid * r.rate));
    add_consumed(conn, line.year_table, r.rowpos, take, r.cfact);
    balance -= take;
  }
  return value;
}

void show_unvalued(AppContext& ctx, const IssueLine& line, double balance)
{
  show_shortage(ctx, line.item_name, line.quantity,
                QStringLiteral("Not valued from this year's receipts : ") + plain_quantity(balance));
}

// The receipts of the batch in every year of the store, newest year first, each row with its
// consumed quantity in base units.
void take_from_batch(db::Connection& conn, int company, int method, const IssueLine& line, double& balance, double& rate,
                     double& last_remaining)
{
  QList<schema::StockTable> tables = store_stock_tables(conn, company, line.store);
  std::reverse(tables.begin(), tables.end());
  for (const schema::StockTable& table : tables) {
    const db::RecordMap<StockRow> map = stock_row_map(table.name.toLower());
    const db::Result r = conn.exec(
      QStringLiteral("SELECT %1, COALESCE(issue, 0) AS consumed FROM %2 WHERE company = $1 AND ofac = $2 AND icode = $3 "
                     "AND inout = 'I' AND batch = $4 AND expiry::date IS NOT DISTINCT FROM $5::date ORDER BY chdate %3, rowpos %3")
        .arg(map.select_list(), table.name.toLower(), method == kLifo ? QStringLiteral("DESC") : QStringLiteral("ASC")),
      {Value(company), Value(line.store), Value(line.item), Value(line.batch),
       line.expiry.isValid() ? Value(line.expiry) : Value()});
    const QList<StockRow> rows = map.read(r);
    const int consumed_at = r.column_index(QStringLiteral("consumed"));
    for (int i = 0; i < rows.size(); ++i) {
      const StockRow& row = rows[i];
      const double cfact = row.cfact == 0 ? 1 : row.cfact;
      last_remaining = NET_RECEIVED_QTY(row, true, true) - r.value(i, consumed_at).toDouble() * cfact;
      if (last_remaining < balance && balance >= 0)
        continue;
      add_consumed(conn, table.name, row.rowpos, balance, cfact);
      LandedRateArgs args;
      args.rate = row.rate;
      args.discount = charge_text(row.discount, row.discpcnt);
      args.tax = charge_text(row.tax, row.taxpcnt);
      args.excise = charge_text(row.excise, row.excisepcnt);
      args.cess = charge_text(row.excess, row.excesspcnt);
      args.other = charge_text(row.other, row.otherpcnt);
      args.overhead = row.ovhd;
      args.net_qty = NET_RECEIVED_QTY(row, true, false);
      args.currency_rate = row.currency_rate;
      args.factor = cfact;
      args.extra_rate = row.org_rt;
      rate = LANDED_UNIT_RATE(args);
      balance = 0;
      return;
    }
  }
}

bool value_batch_issue(AppContext& ctx, int company, int method, const IssueLine& line, double& rate)
{
  db::Connection& conn = ctx.CS_BRIMVALETTA;
  const bool opening_batch = line.batch == QStringLiteral("Op.Bal");
  double balance = line.quantity;
  // The opening stock is the oldest stock of the batch: taken first, or last by last in first out.
  if (opening_batch && method != kLifo)
    ISSUE_OPENING_STOCK(conn, company, line.store, line.item, balance);
  double last_remaining = 0;
  if (balance != 0)
    take_from_batch(conn, company, method, line, balance, rate, last_remaining);
  if (opening_batch && method == kLifo && balance != 0)
    ISSUE_OPENING_STOCK(conn, company, line.store, line.item, balance);
  if (balance == 0)
    return true;
  show_shortage(ctx, line.item_name, balance, QStringLiteral("Batch Balance : ") + plain_quantity(last_remaining));
  return false;
}

// First in first out and last in first out: the accumulated value of what was taken, or false
// after a message when part of the quantity could not be valued.
bool value_by_order(AppContext& ctx, int company, int method, const IssueLine& line, const ItemStock& stock,
                    const OpeningRow& opening, double& rate)
{
  db::Connection& conn = ctx.CS_BRIMVALETTA;
  const double opening_left = opening.found && opening.rcvd > 0 && stock.issued < opening.rcvd ? opening.rcvd - stock.issued : 0;
  double balance = line.quantity;
  double value = 0;
  if (method == kFifo && opening_left > 0) {
    const double take = std::min(balance, opening_left);
    value = round2(take * round2(opening.rate()));
    balance -= take;
  }
  value = round2(value + take_from_receipts(conn, line, open_receipts(conn, company, line, method == kLifo),
                                            method == kFifo, balance));
  if (balance > 0 && method == kLifo && opening.found) {
    value = round2(value + round2(opening.rate() * balance));
    if (opening_left < balance)
      ctx.ui->message_box(QStringLiteral("Discrepancy in item Quantity\r\nPlease Check ") + line.item_name, msgbox::OkOnly,
                          ctx.APP_NAME);
    balance = 0;
  }
  if (balance > 0) {
    show_unvalued(ctx, line, balance);
    return false;
  }
  rate = round2(value / line.quantity);
  return true;
}

// The average of the landed rates of the open receipts, the opening rate counting as one more
// rate while opening stock remains.
bool value_by_average(AppContext& ctx, int company, const IssueLine& line, const ItemStock& stock,
                      const OpeningRow& opening, double& rate)
{
  const double opening_left = opening.found && opening.rcvd > 0 && stock.issued < opening.rcvd ? opening.rcvd - stock.issued : 0;
  const db::Result r = ctx.CS_BRIMVALETTA.exec(
    QStringLiteral("SELECT COALESCE(sum(COALESCE(%1, 0)), 0), count(*) FROM %2 WHERE company = $1 AND inout = 'I' "
                   "AND ofac = $2 AND icode = $3 AND chdate <= $4 AND COALESCE(issue, 0) * %3 < %4")
      .arg(schema::landed_unit_rate_sql({}), line.year_table.toLower(), factor_sql(), schema::net_received_qty_sql({}, true)),
    {Value(company), Value(line.store), Value(line.item), Value(line.date)});
  double sum = r.value(0, 0).toDouble();
  double count = r.value(0, 1).toDouble();
  if (opening_left > 0) {
    sum += round2((opening.rcvdval - opening.issueval) / opening_left);
    count += 1;
  }
  if (count == 0) {
    show_unvalued(ctx, line, line.quantity);
    return false;
  }
  rate = round2(sum / count);
  return true;
}

bool value_by_method(AppContext& ctx, int company, int method, const IssueLine& line, const ItemStock& stock, double& rate)
{
  if (stock.at_hand() < line.quantity) {
    show_shortage(ctx, line.item_name, line.quantity, QStringLiteral("Quantity at hand : ") + plain_quantity(stock.at_hand()));
    return false;
  }
  if (method == kNoValuation)
    return true;
  if (method == kWeightedAverage) {
    if (stock.at_hand() > 0)
      rate = round2(stock.value / stock.at_hand());
    return true;
  }
  const OpeningRow opening = opening_row_of(ctx.CS_BRIMVALETTA, company, line.store, line.item);
  if (method == kAverage)
    return value_by_average(ctx, company, line, stock, opening, rate);
  return value_by_order(ctx, company, method, line, stock, opening, rate);
}

} // namespace

double NET_RECEIVED_QTY(const StockRow& row, bool with_free, bool with_factor)
{
  double n = row.rcvd - row.reject;
  n -= row.shortpcnt == 1 ? n * row.shortage / 100 : row.shortage;
  n -= row.qcreject + row.qcshort;
  if (with_free)
    n += row.foc;
  return with_factor ? n * (row.cfact == 0 ? 1 : row.cfact) : n;
}

double LANDED_UNIT_RATE(const LandedRateArgs& args)
{
  const double q = args.net_qty == 0 ? 1 : args.net_qty;
  const bool extras = args.net_qty != 0 && args.kind != QStringLiteral("O") && args.voucher_date.isValid()
                      && args.voucher_date >= kFurtherChargesFrom;
  const double extra1 = extras ? args.extra1 : 0;
  const double extra2 = extras ? args.extra2 : 0;
  double r = args.rate;
  double excise_part = 0;
  const IssueCharge excise = read_charge(args.excise);
  if (excise.percent) {
    excise_part = r * excise.value / 100;
    r += excise_part;
  } else {
    r += excise.value / q;
  }
  r += extra1 / q;
  // A percentage cess is a share of a percentage excise only.
  const IssueCharge cess = read_charge(args.cess);
  r += cess.percent ? excise_part * cess.value / 100 : cess.value / q;
  r += extra2 / q;
  const IssueCharge discount = read_charge(args.discount);
  r -= discount.percent ? r * discount.value / 100 : discount.value / q;
  for (const QString& text : {args.tax, args.other}) {
    const IssueCharge charge = read_charge(text);
    r += charge.percent ? r * charge.value / 100 : charge.value / q;
  }
  const double currency = args.currency_rate.value_or(1);
  const double g = (r * q - (extra1 + extra2)) * currency;
  const double per_unit = g / q + args.overhead;
  return (args.factor != 0 ? per_unit / args.factor : per_unit) + args.extra_rate;
}

void ISSUE_OPENING_STOCK(db::Connection& conn, int company, const QString& store, const QString& item, double& quantity)
{
  OpeningRow row = opening_row_of(conn, company, store, item);
  if (!row.found)
    return;
  const double rate = row.rate();
  const double left = row.rcvd - row.issue;
  if (quantity < 0 || left > quantity) {
    row.issue += quantity;
    row.issueval += quantity * rate;
    quantity = 0;
  } else if (left <= 0) {
    return;
  } else {
    quantity -= left;
    row.issue = row.rcvd;
    row.issueval = row.rcvdval;
  }
  conn.exec(QStringLiteral("UPDATE st_day_opbal SET issue = $1, issueval = $2 WHERE rowpos = $3"),
            {Value(row.issue), Value(row.issueval), Value(row.rowpos)});
}

int valuation_method(AppContext& ctx)
{
  Recordset& company = ctx.RS_BRIMVALETTA;
  const bool on_row = company.is_open() && !company.eof() && !company.bof() && company.HasField(QStringLiteral("EVALU"));
  const int method = on_row ? static_cast<int>(company.Fields(QStringLiteral("EVALU")).toDouble()) : 0;
  return method == 0 ? kFifo : method;
}

bool value_stock_issue(AppContext& ctx, int method, const IssueLine& line, double& rate)
{
  if (line.kind != QStringLiteral("O") || line.quantity == 0)
    return false;
  if (!db::is_safe_identifier(line.year_table))
    throw db::Error(QStringLiteral("42602"), QStringLiteral("\"%1\" cannot name a stock table").arg(line.year_table));
  const int company = ctx.mCOMPANY_NUMBER;
  db::Connection& conn = ctx.CS_BRIMVALETTA;
  const ItemStock stock = item_stock_at(conn, company, line);
  if (!stock.found) {
    show_shortage(ctx, line.item_name, line.quantity, QStringLiteral("Quantity at hand : 0"));
    return false;
  }
  db::Transaction tx(conn);
  double new_rate = rate;
  const bool valued = stock.batch_issue ? value_batch_issue(ctx, company, method, line, new_rate)
                                        : value_by_method(ctx, company, method, line, stock, new_rate);
  if (!valued)
    return false;
  tx.commit();
  rate = new_rate;
  return true;
}

bool VALUE_STOCK_ISSUE(AppContext& ctx, const IssueLine& line, double& rate)
{
  return value_stock_issue(ctx, valuation_method(ctx), line, rate);
}

} // namespace stores
