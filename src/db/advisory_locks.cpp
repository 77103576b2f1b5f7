#include "db/advisory_locks.h"

namespace db {

LockSet& LockSet::add(LockKind kind, const QString& key)
{
  kinds_ << QString::number(lock_class(kind));
  keys_ << key;
  shared_ << QStringLiteral("f");
  return *this;
}

LockSet& LockSet::add(LockKind kind, const QStringList& keys)
{
  for (const QString& key : keys)
    add(kind, key);
  return *this;
}

LockSet& LockSet::add_shared(LockKind kind, const QString& key)
{
  add(kind, key);
  shared_.last() = QStringLiteral("t");
  return *this;
}

LockSet& LockSet::add_shared(LockKind kind, const QStringList& keys)
{
  for (const QString& key : keys)
    add_shared(kind, key);
  return *this;
}

Statement LockSet::statement() const
{
  // Keys that hash alike within a kind are one lock: taken once, exclusively if any asks so.
  return {QStringLiteral("SELECT CASE WHEN s THEN pg_advisory_xact_lock_shared(c, h) ELSE pg_advisory_xact_lock(c, h) END "
                         "FROM (SELECT c, hashtext(k) AS h, bool_and(s) AS s "
                         "FROM unnest($1::int[], $2::text[], $3::boolean[]) AS l(c, k, s) GROUP BY 1, 2 ORDER BY 1, 2) AS l"),
          {Value(array_literal(kinds_)), Value(array_literal(keys_)), Value(array_literal(shared_))}};
}

void LockSet::take(Connection& conn) const
{
  if (empty())
    return;
  const Statement s = statement();
  conn.exec(s.text, s.values);
}

QString code_lock_key(int company, const QString& code)
{
  return QStringLiteral("%1/%2").arg(company).arg(code);
}

Statement lock_statement(LockKind kind, const QString& key)
{
  return {QStringLiteral("SELECT pg_advisory_xact_lock($1, hashtext($2))"), {Value(lock_class(kind)), Value(key)}};
}

void lock_for_transaction(Connection& conn, LockKind kind, const QString& key)
{
  const Statement lock = lock_statement(kind, key);
  conn.exec(lock.text, lock.values);
}

Statement transaction_locks(LockKind kind, const QStringList& keys)
{
  return LockSet().add(kind, keys).statement();
}

} // namespace db
