#include "payroll/engine_sql.h"

#include "common/sql_dialect.h"
#include "db/value.h"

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
    return number_text(value.toDouble());
  case Value::Type::DateTime:
    return SQL_DATE(ctx, value);
  default:
    return db::quote_literal(value.toString());
  }
}

QString update_row_sql(const AppContext& ctx, const QString& table, int rowpos, const QMap<QString, Value>& values)
{
  QStringList sets;
  for (auto it = values.cbegin(); it != values.cend(); ++it)
    sets << it.key() + QStringLiteral(" = ") + sql_literal(ctx, it.value());
  return QStringLiteral("UPDATE %1 SET %2 WHERE rowpos = %3").arg(table, sets.join(QStringLiteral(", ")), QString::number(rowpos));
}

std::optional<db::Error> run_script(db::Connection& conn, const QStringList& statements)
{
  if (statements.isEmpty())
    return std::nullopt;
  // Several statements sent as one text run in one implicit transaction: the server commits them
  // together or, at the first failure, rolls all of them back. One round trip for the whole.
  try {
    conn.exec_script(statements.join(QStringLiteral(";\n")));
  } catch (const db::Error& e) {
    if (e.connection_lost())
      throw;
    return e;
  }
  return std::nullopt;
}
