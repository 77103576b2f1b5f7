/*
 * Answers whether a day falls under a company's lock dates and words the reason. company_locks
 * reads both dates from the company row, and the other functions only compare.
 */
#include "ledger/lock_dates.h"

#include "common/company_row.h"
#include "db/db_connection.h"

#include <algorithm>

bool day_locked(const QDate& day, const std::optional<QDate>& lock_date)
{
  // The lock date itself is locked: with a lock of 31/03, 31/03 is refused and 01/04 is free.
  return lock_date && day <= *lock_date;
}

bool day_locked(const QDate& day, const QDate& lock_date)
{
  return lock_date.isValid() && day <= lock_date;
}

bool day_before_lock(const QDate& day, const QDate& lock_date)
{
  return lock_date.isValid() && day < lock_date;
}

std::optional<QDate> CompanyLocks::both() const
{
  if (accounts && bottling)
    return std::max(*accounts, *bottling);
  return accounts ? accounts : bottling;
}

CompanyLocks company_locks(db::Connection& conn, int company)
{
  const std::optional<CompanyRow> row = read_company_row(conn, company);
  // A company without a row has no locks.
  return row ? CompanyLocks{row->aclkdt, row->bolkdt} : CompanyLocks{};
}

QString locked_reason(const CompanyLocks& locks, const QDate& day, bool vouchers)
{
  // When both locks cover the day, the accounts lock is the one named.
  if (vouchers && day_locked(day, locks.accounts))
    return QStringLiteral("accounts are locked up to %1").arg(Value(*locks.accounts).toString());
  if (day_locked(day, locks.bottling))
    return QStringLiteral("bottling entries are locked up to %1").arg(Value(*locks.bottling).toString());
  return {};
}
