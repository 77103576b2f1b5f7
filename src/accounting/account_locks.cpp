/*
 * Lists the companies a tool reaches, queues a code's lock for each of them, and takes a single
 * lock within the caller's transaction.
 */
#include "accounting/account_locks.h"

#include "common/app_context.h"

#include <stdexcept>
#include <string>

namespace accounting {

QList<int> companies_reached(AppContext& ctx, bool every_company)
{
  QList<int> companies{ctx.mCOMPANY_NUMBER};
  if (!every_company)
    return companies;
  // The signed-in company already heads the list, so the query leaves it out to avoid a duplicate.
  const db::Result r = ctx.CS_BRIMVALETTA.exec(
    QStringLiteral("SELECT DISTINCT company FROM brimvaletta WHERE company IS NOT NULL AND company <> $1 ORDER BY 1"),
    {Value(ctx.mCOMPANY_NUMBER)});
  for (int row = 0; row < r.rows(); ++row)
    companies << static_cast<int>(r.value(row, 0).toInt());
  return companies;
}

void add_code_locks(db::LockSet& locks, CodeLockFunction lock, const QList<int>& companies, const QString& code,
                    bool shared)
{
  // Nothing is locked yet: the keys gather in the set until the caller takes them together.
  for (const int company : companies)
    shared ? locks.add_shared(lock(company, code)) : locks.add(lock(company, code));
}

void lock_until_written(db::Connection& conn, const db::LockKey& key, const char* routine)
{
  if (!conn.in_transaction())
    throw std::logic_error(std::string(routine) + " must be called inside the transaction that writes what it gives");
  db::lock_for_transaction(conn, key);
}

} // namespace accounting
