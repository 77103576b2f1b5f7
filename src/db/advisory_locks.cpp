#include "db/advisory_locks.h"

namespace db {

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
  return {QStringLiteral("SELECT pg_advisory_xact_lock($1, h) FROM (SELECT DISTINCT hashtext(k) AS h "
                         "FROM unnest($2::text[]) AS k ORDER BY 1) AS l"),
          {Value(lock_class(kind)), Value(array_literal(keys))}};
}

} // namespace db
