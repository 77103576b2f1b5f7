#include "db/advisory_locks.h"

namespace db {

void lock_for_transaction(Connection& conn, LockKind kind, const QString& key)
{
  conn.exec(QStringLiteral("SELECT pg_advisory_xact_lock($1, hashtext($2))"), {Value(lock_class(kind)), Value(key)});
}

Statement transaction_locks(LockKind kind, const QStringList& keys)
{
  return {QStringLiteral("SELECT pg_advisory_xact_lock($1, h) FROM (SELECT DISTINCT hashtext(k) AS h "
                         "FROM unnest($2::text[]) AS k ORDER BY 1) AS l"),
          {Value(lock_class(kind)), Value(array_literal(keys))}};
}

} // namespace db
