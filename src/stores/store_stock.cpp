#include "stores/store_stock.h"

#include "schema/stock_line_functions.h"
#include "stores/store_tables.h"

#include <QHash>
#include <QMap>
#include <QMutex>
#include <QStringList>

#include <iterator>

namespace stores {
namespace {

// A line's part of the store's movements, as the daily view counts it.
QString received()
{
  return schema::stock_movement_factor(schema::StockMovement::Received, QStringLiteral("s"));
}

QString issued()
{
  return schema::stock_movement_factor(schema::StockMovement::Issued, QStringLiteral("s"));
}

// Each part gives its lines up to the day, their received and issued quantity and value, and the
// opening stock dated after the day. $1 to $4: company, store, item and day.
QString opening_part()
{
  return QStringLiteral(
    "SELECT count(*) FILTER (WHERE o.chdate <= $4::date) AS lines, "
    "sum(COALESCE(o.rcvd, 0)) FILTER (WHERE o.chdate <= $4::date) AS received, 0 AS issued, "
    "sum(COALESCE(o.rcvdval, 0)) FILTER (WHERE o.chdate <= $4::date) AS value, "
    "sum(COALESCE(o.rcvd, 0)) FILTER (WHERE (o.chdate <= $4::date) IS NOT TRUE) AS later_opening "
    "FROM st_day_opbal o WHERE o.opbal = 1 AND o.company = $1 AND o.ofac = $2 AND o.icode = $3");
}

// A year's table's lines of the item, up to the day when asked.
QString table_lines(const schema::StockTable& table, bool up_to_day)
{
  return QStringLiteral("SELECT s.inout, s.tp, s.batch, s.expiry, %1 FROM %2 s WHERE s.company = $1 AND s.ofac = $2 "
                        "AND s.icode = $3%3")
    .arg(schema::stock_line_columns(QStringLiteral("s")), table.name.toLower(),
         up_to_day ? QStringLiteral(" AND s.chdate <= $4::date") : QString());
}

// The tables' lines, valued once over their union: the server plans the long formulas once, not
// once per table.
QString tables_part(const QStringList& lines)
{
  const QString qty = schema::stock_line_call(schema::StockLineFunction::NetQtyFree, QStringLiteral("s"));
  const QString val = schema::stock_line_call(schema::StockLineFunction::LineValue, QStringLiteral("s"));
  return QStringLiteral(
           "SELECT count(*), sum(%1 * v.qty), sum(%2 * v.qty), sum(%1 * v.val) - sum(%2 * v.val), 0 FROM (%3) s "
           "CROSS JOIN LATERAL (SELECT %4 AS qty, %5 AS val OFFSET 0) v")
    .arg(received(), issued(), lines.join(QStringLiteral(" UNION ALL ")), qty, val);
}

// A store whose code cannot name a table (the bottling documents' stores of the view) is asked of
// the view, which holds its opening stock too.
QString view_part()
{
  return QStringLiteral(
    "SELECT count(*) FILTER (WHERE d.chdate <= $4::date) AS lines, sum(d.rcvd) FILTER (WHERE d.chdate <= $4::date) AS received, "
    "sum(d.issue) FILTER (WHERE d.chdate <= $4::date) AS issued, "
    "sum(d.rcvdval - d.issueval) FILTER (WHERE d.chdate <= $4::date) AS value, "
    "sum(d.rcvd) FILTER (WHERE d.opbal = 1 AND (d.chdate <= $4::date) IS NOT TRUE) AS later_opening "
    "FROM st_day d WHERE d.company = $1 AND d.ofac = $2 AND d.icode = $3");
}

QString question(const QStringList& parts)
{
  return QStringLiteral("SELECT i.listed, i.batch_issue, COALESCE(sum(m.lines), 0), COALESCE(sum(m.received), 0), "
                        "COALESCE(sum(m.issued), 0), COALESCE(sum(m.value), 0), COALESCE(sum(m.later_opening), 0) "
                        "FROM (SELECT count(*) > 0 AS listed, COALESCE(max(batchissue), 0) <> 0 AS batch_issue "
                        "FROM stname WHERE icode = $3) i CROSS JOIN (%1) m GROUP BY i.listed, i.batch_issue")
    .arg(parts.join(QStringLiteral(" UNION ALL ")));
}

// The item's batches with stock over all days, as ST_DAY_BATCH counts them ($4 a batch and $5 an
// expiry to keep to, when not Null), soonest expiry first: from the store's own lines, or the view.
QString batches_question(const QString& movements)
{
  return QStringLiteral("SELECT b.batch, sum(b.received - b.issued) FROM (%1) b "
                        "WHERE ($4::varchar IS NULL OR COALESCE(b.batch, '') = $4) AND ($5::date IS NULL OR b.expiry::date = $5) "
                        "GROUP BY b.batch HAVING sum(b.received - b.issued) > 0 ORDER BY min(b.expiry) NULLS LAST, b.batch")
    .arg(movements);
}

QString batch_movements(const QStringList& lines)
{
  QString movements = QStringLiteral(
    "SELECT o.batch::varchar AS batch, o.expiry::timestamp AS expiry, COALESCE(o.rcvd, 0) AS received, 0 AS issued "
    "FROM st_day_opbal o WHERE o.opbal = 1 AND o.company = $1 AND o.ofac = $2 AND o.icode = $3");
  if (!lines.isEmpty())
    movements += QStringLiteral(" UNION ALL SELECT s.batch::varchar, %1::timestamp, %2 * v.qty, %3 * v.qty FROM (%4) s "
                                "CROSS JOIN LATERAL (SELECT %5 AS qty OFFSET 0) v")
                   .arg(schema::stock_line_batch_date(QStringLiteral("s"), QStringLiteral("expiry")), received(),
                        issued(), lines.join(QStringLiteral(" UNION ALL ")),
                        schema::stock_line_call(schema::StockLineFunction::NetQtyFree, QStringLiteral("s")));
  return movements;
}

const char* const kViewBatches = "SELECT d.batch, d.expiry, d.rcvd AS received, d.issue AS issued FROM st_day_batch d "
                                 "WHERE d.company = $1 AND d.ofac = $2 AND d.icode = $3";

// The tables of the store whose check of their year is in place.
QSet<QString> year_checked(db::Connection& conn, const QList<schema::StockTable>& tables)
{
  QStringList names;
  for (const schema::StockTable& t : tables)
    names << t.name.toLower() + QStringLiteral("_in_year");
  const db::Result r = conn.exec(QStringLiteral("SELECT c.conname FROM pg_constraint c WHERE c.conname = ANY($1::text[]) "
                                                "AND c.conrelid = to_regclass(left(c.conname, -8))"),
                                 {Value(db::array_literal(names))});
  QSet<QString> checked;
  for (int i = 0; i < r.rows(); ++i)
    checked.insert(r.text(i, 0).chopped(8));
  return checked;
}

struct StoreQuestion {
  // The stock question by the first day it serves, each over the tables its days can have lines in.
  QMap<QDate, QString> stock_from;
  QString batches;
  QDate covers_to; // the last day of the latest year they read
  const QString& stock(const QDate& day) const { return std::prev(stock_from.upperBound(day)).value(); }
};

// A question for each first day of a year with the check of its year, and one for the days before
// them all (keyed by the Null date, which comes before every day).
QMap<QDate, QString> stock_questions(const QList<schema::StockTable>& tables, const QSet<QString>& checked)
{
  QMap<QDate, QString> questions{{QDate(), store_stock_question(tables, checked, QDate())}};
  for (const schema::StockTable& t : tables)
    if (checked.contains(t.name.toLower()))
      questions.insert(t.year_from, store_stock_question(tables, checked, t.year_from));
  return questions;
}

StoreQuestion make_question(db::Connection& conn, int company, const QString& store)
{
  if (!db::is_safe_identifier(schema::stock_table_name(store, QDate(2000, 4, 1), QDate(2001, 3, 31))))
    return {{{QDate(), question({view_part()})}}, batches_question(QLatin1String(kViewBatches)), QDate(9999, 12, 31)};
  const QList<schema::StockTable> tables = store_stock_tables(conn, company, store);
  QStringList lines;
  for (const schema::StockTable& t : tables)
    lines << table_lines(t, false);
  StoreQuestion q{stock_questions(tables, tables.isEmpty() ? QSet<QString>() : year_checked(conn, tables)),
                  batches_question(batch_movements(lines)), {}};
  for (const schema::StockTable& t : tables)
    q.covers_to = std::max(q.covers_to, t.year_to);
  return q;
}

// The questions written in this run, by database, company and store. A day after the latest year
// a question reads makes it again, as the year may have been added since.
StoreQuestion store_questions(db::Connection& conn, int company, const QString& store, const QDate& day)
{
  static QMutex mutex;
  static QHash<QString, StoreQuestion> questions;
  const db::DataSource where = conn.login_parameters();
  const QString key = QStringList{where.value(QStringLiteral("host")), where.value(QStringLiteral("port")),
                                  where.value(QStringLiteral("dbname")), conn.data_source_name(), QString::number(company),
                                  store.trimmed().toUpper()}
                        .join(u'\x1f');
  {
    const QMutexLocker lock(&mutex);
    const auto found = questions.constFind(key);
    if (found != questions.cend() && found->covers_to.isValid() && day <= found->covers_to)
      return *found;
  }
  StoreQuestion made = make_question(conn, company, store);
  const QMutexLocker lock(&mutex);
  questions.insert(key, made);
  return made;
}

db::Statement kept_plan(const QString& text, const QList<Value>& values)
{
  db::Statement s{text, values};
  s.planned_for_any_values = true;
  return s;
}

} // namespace

QString store_stock_question(const QList<schema::StockTable>& tables, const QSet<QString>& year_checked, const QDate& day)
{
  QStringList lines;
  for (const schema::StockTable& t : tables)
    if (!year_checked.contains(t.name.toLower()) || (day.isValid() && t.year_from <= day))
      lines << table_lines(t, true);
  return question(lines.isEmpty() ? QStringList{opening_part()} : QStringList{opening_part(), tables_part(lines)});
}

ItemStock StoreStock::by_day() const
{
  ItemStock stock;
  stock.found = listed && lines > 0;
  if (!stock.found)
    return stock;
  stock.batch_issue = batch_issue;
  stock.received = received;
  stock.issued = issued;
  stock.value = value;
  return stock;
}

db::Statement store_stock_statement(db::Connection& conn, int company, const QString& store, const QString& item,
                                    const QDate& day)
{
  return kept_plan(store_questions(conn, company, store, day).stock(day), {Value(company), Value(store), Value(item), Value(day)});
}

StoreStock read_store_stock(const db::Result& answer)
{
  StoreStock stock;
  if (answer.rows() == 0)
    return stock;
  stock.listed = answer.value(0, 0).toBool();
  stock.batch_issue = answer.value(0, 1).toBool();
  stock.lines = static_cast<long long>(answer.value(0, 2).toDouble());
  stock.received = answer.value(0, 3).toDouble();
  stock.issued = answer.value(0, 4).toDouble();
  stock.value = answer.value(0, 5).toDouble();
  stock.later_opening = answer.value(0, 6).toDouble();
  return stock;
}

StoreStock store_stock(db::Connection& conn, int company, const QString& store, const QString& item, const QDate& day)
{
  return read_store_stock(conn.exec_batch({store_stock_statement(conn, company, store, item, day)}).front());
}

QList<BatchBalance> store_batches(db::Connection& conn, int company, const BatchQuestion& asked)
{
  const db::Result r = conn.exec_batch(
    {kept_plan(store_questions(conn, company, asked.store, asked.day).batches,
               {Value(company), Value(asked.store), Value(asked.item), asked.batch.isEmpty() ? Value() : Value(asked.batch),
                asked.expiry.isValid() ? Value(asked.expiry) : Value()})}).front();
  QList<BatchBalance> batches;
  for (int i = 0; i < r.rows(); ++i)
    batches.append({r.text(i, 0), r.value(i, 1).toDouble()});
  return batches;
}

} // namespace stores
