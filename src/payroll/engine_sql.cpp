#include "payroll/engine_sql.h"

#include "common/sql_dialect.h"
#include "db/value.h"

#include <QRegularExpression>

#include <algorithm>
#include <span>
#include <cmath>
#include <stdexcept>

QString sql_literal(const AppContext& ctx, const Value& value)
{
  switch (value.type()) {
  case Value::Type::Null:
  case Value::Type::Empty:
    return QStringLiteral("NULL");
  case Value::Type::Boolean:
    return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
  case Value::Type::Integer:
  case Value::Type::Double:
    if (!std::isfinite(value.toDouble()))
      throw std::invalid_argument(QStringLiteral("%1 is not a finite number").arg(value.toDouble()).toStdString());
    return number_text(value.toDouble());
  case Value::Type::DateTime:
    return SQL_DATE(ctx, value);
  default:
    return db::quote_literal(value.toString());
  }
}

QString literal_text(const AppContext& ctx, const Statement& statement)
{
  static const QRegularExpression parameter(QStringLiteral("\\$(\\d+)"));
  QString text;
  qsizetype done = 0;
  for (auto it = parameter.globalMatch(statement.text); it.hasNext();) {
    const QRegularExpressionMatch m = it.next();
    const qsizetype index = m.captured(1).toLongLong() - 1;
    if (index < 0 || index >= statement.values.size())
      throw std::invalid_argument(QStringLiteral("%1 has no value").arg(m.captured()).toStdString());
    text += QStringView(statement.text).mid(done, m.capturedStart() - done);
    text += sql_literal(ctx, statement.values[index]);
    done = m.capturedEnd();
  }
  return text.append(QStringView(statement.text).mid(done));
}

Statement update_row(const QString& table, int rowpos, const QMap<QString, Value>& values, const QString& version)
{
  Statement s;
  QStringList sets;
  for (auto it = values.cbegin(); it != values.cend(); ++it) {
    s.values << it.value();
    sets << it.key() + QStringLiteral(" = $%1").arg(s.values.size());
  }
  s.values << Value(rowpos);
  s.text = QStringLiteral("UPDATE %1 SET %2 WHERE rowpos = $%3").arg(table, sets.join(QStringLiteral(", "))).arg(s.values.size());
  if (!version.isEmpty()) {
    s.values << Value(version);
    s.text += QStringLiteral(" AND xmin = $%1::xid").arg(s.values.size());
  }
  return s;
}

namespace {

// Rows of a statement at most, and its values: far below the server's limit of 65,535 parameters.
constexpr qsizetype kRowsPerUpdate = 500;
constexpr qsizetype kValuesPerUpdate = 30000;

// The column's type without its length or precision ("character varying", "numeric"): the value
// is taken as the type, and the column's own declaration then checks, rounds or refuses it as it
// does a value written alone (a text too long for it is refused, not cut).
QString type_without_modifier(const QString& declared)
{
  static const QRegularExpression modifier(QStringLiteral("\\(\\s*\\d+\\s*(,\\s*\\d+\\s*)?\\)"));
  return QString(declared).remove(modifier);
}

// The columns' types, each value of a statement of many rows taken as its column's.
QStringList casts_of(const QHash<QString, QString>& types, const QStringList& columns)
{
  QStringList casts;
  for (const QString& c : columns)
    casts << type_without_modifier(types.value(c, QStringLiteral("text")));
  return casts;
}

// The placeholders of the row whose values were added to `s` last, one for each of `casts`:
// "($7::integer, $8::numeric, ...)".
QString last_row_tuple(const Statement& s, const QStringList& casts)
{
  QStringList placeholders;
  const qsizetype first = s.values.size() - casts.size();
  for (qsizetype k = 0; k < casts.size(); ++k)
    placeholders << QStringLiteral("$%1::%2").arg(first + k + 1).arg(casts[k]);
  return u'(' + placeholders.join(QStringLiteral(", ")) + u')';
}

// Rows a statement of `columns` takes at most.
qsizetype rows_per_statement(qsizetype columns)
{
  return std::clamp<qsizetype>(kValuesPerUpdate / std::max<qsizetype>(columns, 1), 1, kRowsPerUpdate);
}

// One statement of rows that all write `columns`.
Statement update_statement(const QString& table, const QHash<QString, QString>& types, const QStringList& columns,
                           std::span<const RowWrite* const> rows)
{
  const bool versioned = !rows.front()->version.isEmpty();
  QStringList casts{QStringLiteral("integer")};
  if (versioned)
    casts << QStringLiteral("xid");
  casts << casts_of(types, columns);
  Statement s;
  QStringList tuples;
  for (const RowWrite* r : rows) {
    s.values << Value(r->rowpos);
    if (versioned)
      s.values << Value(r->version);
    for (const QString& c : columns)
      s.values << r->values.value(c);
    tuples << last_row_tuple(s, casts);
  }
  QStringList sets, names{QStringLiteral("rowpos")};
  if (versioned)
    names << QStringLiteral("version");
  for (const QString& c : columns) {
    sets << QStringLiteral("%1 = v.%1").arg(c);
    names << c;
  }
  s.text = QStringLiteral(
             "UPDATE %1 AS t SET %2 FROM (VALUES %3) AS v (%4) WHERE t.rowpos = v.rowpos%5 RETURNING t.rowpos")
             .arg(table, sets.join(QStringLiteral(", ")), tuples.join(QStringLiteral(", ")),
                  names.join(QStringLiteral(", ")), versioned ? QStringLiteral(" AND t.xmin = v.version") : QString());
  return s;
}

} // namespace

std::vector<Statement> update_rows(const QString& table, const QHash<QString, QString>& types,
                                   const QList<RowWrite>& rows)
{
  // Rows alike in their columns and in having a version, in the order first met.
  QList<QStringList> shapes;
  QList<std::vector<const RowWrite*>> of_shape;
  for (const RowWrite& r : rows) {
    QStringList columns = r.values.keys();
    columns.prepend(r.version.isEmpty() ? QStringLiteral("-") : QStringLiteral("+"));
    qsizetype at = shapes.indexOf(columns);
    if (at < 0) {
      at = shapes.size();
      shapes << columns;
      of_shape.append(std::vector<const RowWrite*>());
    }
    of_shape[at].push_back(&r);
  }
  std::vector<Statement> statements;
  for (qsizetype k = 0; k < shapes.size(); ++k) {
    const QStringList columns = shapes[k].mid(1);
    const qsizetype per_statement = rows_per_statement(columns.size() + 2);
    const std::vector<const RowWrite*>& all = of_shape[k];
    for (size_t from = 0; from < all.size(); from += static_cast<size_t>(per_statement))
      statements.push_back(update_statement(table, types, columns,
                                            std::span<const RowWrite* const>(all).subspan(
                                              from, std::min(all.size() - from, static_cast<size_t>(per_statement)))));
  }
  return statements;
}

std::vector<Statement> insert_rows(const QString& table, const QHash<QString, QString>& types,
                                   const QList<QMap<QString, Value>>& rows, const QString& conflict)
{
  std::vector<Statement> statements;
  for (qsizetype from = 0; from < rows.size();) {
    const QStringList columns = rows[from].keys();
    const QStringList casts = casts_of(types, columns);
    const qsizetype most = rows_per_statement(columns.size());
    Statement s;
    QStringList tuples;
    qsizetype to = from;
    // A run of rows alike in their columns, in their order.
    for (; to < rows.size() && to - from < most
           && std::equal(rows[to].keyBegin(), rows[to].keyEnd(), columns.cbegin(), columns.cend());
         ++to) {
      for (const Value& v : rows[to])
        s.values << v;
      tuples << last_row_tuple(s, casts);
    }
    s.text = QStringLiteral("INSERT INTO %1 (%2) VALUES %3%4")
               .arg(table, columns.join(QStringLiteral(", ")), tuples.join(QStringLiteral(", ")), conflict);
    statements.push_back(std::move(s));
    from = to;
  }
  return statements;
}

ReadOnlyTransaction::ReadOnlyTransaction(db::Connection& conn, const QString& timeout) : tx_(conn)
{
  // Going read-only is allowed at any point of a transaction, and never back within it: a
  // statement run here cannot make it writable again.
  conn.exec(QStringLiteral("SET TRANSACTION READ ONLY"));
  if (!timeout.isEmpty())
    conn.exec(QStringLiteral("SET LOCAL statement_timeout = ") + db::quote_literal(timeout));
}

Statement employee_month_locks_statement(int company, const QStringList& ecodes, const QDate& month)
{
  db::LockSet locks;
  for (const QString& ecode : ecodes)
    locks.add(db::employee_month_lock(company, ecode, month));
  return locks.statement();
}

void share_text(QSet<QString>& seen, Statement& statement)
{
  const auto it = seen.constFind(statement.text);
  if (it == seen.cend())
    seen.insert(statement.text);
  else
    statement.text = *it;
}

void send_while_whole(std::optional<db::StatementStream>& stream, const Statement& statement)
{
  if (!stream)
    return;
  try {
    stream->send(statement);
  } catch (const db::Error& e) {
    if (e.connection_lost())
      throw;
    stream.reset();
  }
}

bool finite_values(const Statement& statement)
{
  return std::all_of(statement.values.cbegin(), statement.values.cend(), [](const Value& v) {
    return v.type() != Value::Type::Double || std::isfinite(v.toDouble());
  });
}
