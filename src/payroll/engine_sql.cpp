#include "payroll/engine_sql.h"

#include "common/sql_dialect.h"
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
