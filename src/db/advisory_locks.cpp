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

} // namespace db
