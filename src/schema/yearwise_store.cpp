#include "schema/yearwise_store.h"

#include "db/column_of.h"
#include "db/catalog.h"
#include "schema/data_names.h"
#include "schema/financial_year.h"
#include "schema/lock_wait.h"

#include <QSet>

namespace schema {
namespace {

// Dates before this one set no limit.
const QDate kNoLimit(1990, 1, 1);

// A name the program makes from a stock table's name and keeps whole (the batch-balance index);
// the index run shortens longer index names by a rule of its own (stock_index_name).
const QStringList kTableSuffixes = {QStringLiteral("_BATCH_BAL_NDX")};

db::Statement financial_years_statement(int company, const StockTableFilter& filter)
{
  QStringList conditions;
  QList<Value> params;
  const auto condition = [&](const QString& text, const Value& value) {
    params << value;
    conditions << text.arg(params.size());
  };
  if (!filter.every_company)
    condition(QStringLiteral("company = $%1"), Value(company));
  if (filter.from.isValid() && filter.from > kNoLimit)
    condition(QStringLiteral("year_to >= $%1"), Value(filter.from));
  if (filter.to.isValid() && filter.to > kNoLimit)
    condition(QStringLiteral("year_from <= $%1"), Value(filter.to));
  const QString where = conditions.isEmpty() ? QString() : QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));
  return {QStringLiteral("SELECT year_from, year_to FROM financial_year%1 ORDER BY year_from, year_to").arg(where), params};
}

QList<YearSpan> financial_years(const db::Result& r)
{
  QList<YearSpan> years = financial_year_map().read(r);
  years.removeIf([](const YearSpan& year) { return !year.complete(); });
  return years;
}

// The stores in code order (a fixed order, so that a table's position means the same on every call).
db::Statement stores_statement(const QStringList& only)
{
  QString sql = QStringLiteral("SELECT TRIM(abvr) FROM parameter WHERE type = 'F' AND COALESCE(TRIM(abvr), '') <> ''");
  QList<Value> params;
  if (!only.isEmpty()) {
    QStringList wanted;
    for (const QString& store : only)
      wanted << store.trimmed().toUpper();
    sql += QStringLiteral(" AND UPPER(TRIM(abvr)) = ANY ($1::text[])");
    params << text_array(wanted);
  }
  return {sql + QStringLiteral(" ORDER BY code, rowpos"), params};
}

} // namespace

namespace {

// Runs one table's statement in a savepoint of the open transaction; a failure is recorded and
// leaves the transaction usable for the next table. A lost connection ends the whole run.
bool run_in_savepoint(db::Connection& conn, const QString& table, const QString& sql, const QList<Value>& params,
                      QList<StoreFailure>& failures)
{
  conn.exec(QStringLiteral("SAVEPOINT stock_table"));
  try {
    conn.exec(sql, params);
    conn.exec(QStringLiteral("RELEASE SAVEPOINT stock_table"));
    return true;
  } catch (const db::Error& e) {
    if (e.connection_lost())
      throw;
    conn.exec(QStringLiteral("ROLLBACK TO SAVEPOINT stock_table"));
    failures << StoreFailure{table, e.message(), e.sqlstate()};
    return false;
  }
}

QString for_table(QString text, const QString& table)
{
  return text.replace(QStringLiteral("$$$"), table);
}

} // namespace

YearwiseStatement statement_for_each_table(const QString& pattern)
{
  const QString table = QStringLiteral("$$$");
  const qsizetype at = pattern.indexOf(table);
  YearwiseStatement s;
  s.prefix = pattern.left(at);
  s.suffix = pattern.mid(at + table.size());
  s.mode = QStringLiteral("E");
  return s;
}

QString stock_table_name(const QString& store, const QDate& year_from, const QDate& year_to)
{
  return QStringLiteral("SC%1%2_%3").arg(store.trimmed().toUpper()).arg(year_from.year()).arg(year_to.year());
}

QList<StockTable> stock_tables(db::Connection& conn, int company, const StockTableFilter& filter,
                               QList<StoreFailure>* refused)
{
  // The years, the stores and the tables the database has are asked in one round trip: a routine
  // that reads a store's tables for every line of a document waits for this first.
  std::vector<db::Statement> questions{financial_years_statement(company, filter), stores_statement(filter.stores)};
  if (filter.existing_only)
    questions.push_back(db::catalog::relations_like_statement({QStringLiteral("r"), QStringLiteral("p")}, QStringLiteral("sc%")));
  const std::vector<db::Result> answers = conn.exec_batch(questions);
  const QList<YearSpan> years = financial_years(answers[0]);
  if (years.isEmpty())
    return {};
  const QStringList store_list = db::column_of(answers[1]);
  QSet<QString> existing;
  if (filter.existing_only)
    for (const QString& name : db::column_of(answers[2]))
      existing.insert(name.toUpper());
  QList<StockTable> tables;
  QSet<QString> listed;
  for (const YearSpan& year : years) {
    for (const QString& store : store_list) {
      const StockTable table{stock_table_name(store, year.from, year.to), store, year.from, year.to};
      if (listed.contains(table.name))
        continue;
      listed.insert(table.name);
      if (const QString problem = data_name_problem(table.name, QStringLiteral("Stock table"), kTableSuffixes);
          !problem.isEmpty()) {
        if (refused)
          *refused << StoreFailure{table.name, problem, {}};
        continue;
      }
      if ((!filter.existing_only || existing.contains(table.name))
          && (filter.names.isEmpty() || filter.names.contains(table.name)) && !filter.left_out.contains(table.name))
        tables << table;
    }
  }
  return tables;
}

YearwiseResult YEARWISE_STORE_SQL(db::Connection& conn, int company, const YearwiseStatement& s)
{
  YearwiseResult result;
  const QList<StockTable> tables = stock_tables(conn, company, s.tables, &result.failures);
  const QString mode = s.mode.trimmed().toUpper();
  if (mode == QLatin1String("E")) {
    if (tables.isEmpty())
      return result;
    run_bounded(conn, [&] {
      for (const StockTable& t : tables) {
        const QString statement = s.statement_of ? s.statement_of(t) : s.prefix + t.name + s.suffix;
        run_in_savepoint(conn, t.name, for_table(statement, t.name), s.params, result.failures);
        if (!s.second.isEmpty()) {
          run_in_savepoint(conn, t.name, for_table(s.second, t.name), {}, result.failures);
          if (!s.third.isEmpty())
            run_in_savepoint(conn, t.name, for_table(s.third, t.name), {}, result.failures);
        }
      }
    });
    return result;
  }
  QStringList parts;
  if (mode.isEmpty() || mode == QLatin1String("R")) {
    for (const StockTable& t : tables)
      parts << for_table(s.prefix + t.name + s.suffix, t.name);
  } else {
    bool number = false;
    const int position = mode.toInt(&number);
    if (number && position >= 0 && position < tables.size())
      parts << for_table(s.prefix + tables[position].name + s.suffix, tables[position].name);
  }
  if (!parts.isEmpty())
    result.text = parts.join(QStringLiteral(" UNION ALL ")) + s.closing;
  return result;
}

} // namespace schema
