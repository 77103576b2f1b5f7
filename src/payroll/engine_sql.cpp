#include "payroll/engine_sql.h"

#include "common/sql_dialect.h"
#include "db/bound_parameters.h"
#include "db/value.h"

#include <QRegularExpression>

#include <algorithm>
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

// The column's type without its length or precision ("character varying", "numeric"): the value
// is taken as the type, and the column's own declaration then checks, rounds or refuses it as it
// does a value written alone (a text too long for it is refused, not cut). A fixed-length text
// is taken as one of any length ("character" alone would be one character long).
QString type_without_modifier(const QString& declared)
{
  static const QRegularExpression modifier(QStringLiteral("\\(\\s*\\d+\\s*(,\\s*\\d+\\s*)?\\)"));
  const QString type = QString(declared).remove(modifier).trimmed();
  return type == QLatin1String("character") ? QStringLiteral("bpchar") : type;
}

// The rows' values of each column (`rows`, a list of values a row, in the order of `columns`), one
// array parameter a column, each typed as its column ("$3::numeric[]", or as `declared` gives the
// first ones): the rows as a table, whatever their number, in one text for every number of rows.
struct Columns {
  QStringList arrays;
  QList<Value> values;
};

Columns columns_of(const QHash<QString, QString>& types, const QStringList& columns, const QList<QList<Value>>& rows,
                   const QStringList& declared = {})
{
  Columns c;
  for (qsizetype k = 0; k < columns.size(); ++k) {
    QList<Value> column;
    column.reserve(rows.size());
    for (const QList<Value>& row : rows)
      column << row.value(k);
    c.values << Value(db::array_of_texts(column));
    const QString type = k < declared.size() ? declared[k]
                                             : type_without_modifier(types.value(columns[k], QStringLiteral("text")));
    c.arrays << QStringLiteral("$%1::%2[]").arg(c.values.size()).arg(type);
  }
  return c;
}

// One statement of rows that all write `columns`.
Statement update_statement(const QString& table, const QHash<QString, QString>& types, const QStringList& columns,
                           const std::vector<const RowWrite*>& rows)
{
  const bool versioned = !rows.front()->version.isEmpty();
  QStringList names{QStringLiteral("rowpos")}, declared{QStringLiteral("integer")};
  if (versioned) {
    names << QStringLiteral("version");
    declared << QStringLiteral("xid");
  }
  names << columns;
  // The rows' values are in the order of their columns, which are the statement's.
  QList<QList<Value>> values;
  for (const RowWrite* r : rows) {
    QList<Value> row{Value(r->rowpos)};
    if (versioned)
      row << Value(r->version);
    values << row + r->values.values();
  }
  const Columns c = columns_of(types, names, values, declared);
  QStringList sets;
  for (const QString& column : columns)
    sets << QStringLiteral("%1 = v.%1").arg(column);
  return {QStringLiteral("UPDATE %1 SET %2 FROM unnest(%3) AS v (%4) WHERE %1.rowpos = v.rowpos%5 RETURNING %1.rowpos")
            .arg(table, sets.join(QStringLiteral(", ")), c.arrays.join(QStringLiteral(", ")),
                 names.join(QStringLiteral(", ")),
                 versioned ? QStringLiteral(" AND %1.xmin = v.version").arg(table) : QString()),
          c.values};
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
  for (qsizetype k = 0; k < shapes.size(); ++k)
    statements.push_back(update_statement(table, types, shapes[k].mid(1), of_shape[k]));
  return statements;
}

std::vector<Statement> insert_rows(const QString& table, const QHash<QString, QString>& types,
                                   const QList<QMap<QString, Value>>& rows, const QString& tail)
{
  std::vector<Statement> statements;
  for (qsizetype from = 0; from < rows.size();) {
    const QStringList columns = rows[from].keys();
    qsizetype to = from;
    // A run of rows alike in their columns, in their order.
    while (to < rows.size() && std::equal(rows[to].keyBegin(), rows[to].keyEnd(), columns.cbegin(), columns.cend()))
      ++to;
    QList<QList<Value>> values;
    for (qsizetype row = from; row < to; ++row)
      values << rows[row].values();
    statements.push_back(insert_table(table, types, columns, values, tail));
    from = to;
  }
  return statements;
}

Statement insert_table(const QString& table, const QHash<QString, QString>& types, const QStringList& columns,
                       const QList<QList<Value>>& values, const QString& tail)
{
  const Columns c = columns_of(types, columns, values);
  return {QStringLiteral("INSERT INTO %1 (%2) SELECT * FROM unnest(%3)%4")
            .arg(table, columns.join(QStringLiteral(", ")), c.arrays.join(QStringLiteral(", ")), tail),
          c.values};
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
