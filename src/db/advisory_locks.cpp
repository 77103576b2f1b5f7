#include "db/advisory_locks.h"

namespace db {

void lock_for_transaction(Connection& conn, LockKind kind, const QString& key)
{
  conn.exec(QStringLiteral("SELECT pg_advisory_xact_lock($1, hashtext($2))"), {Value(lock_class(kind)), Value(key)});
}

} // namespace db
