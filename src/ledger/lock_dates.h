#pragma once

#include <QDate>
#include <QString>

#include <optional>

namespace db {
class Connection;
}

// The company's lock dates (ACLKDT for the accounts and BOLKDT for bottling, on the company row):
// nothing dated on or before a lock date may be entered or changed, by a document or by a tool
// that rewrites many rows.

// True when something of that day falls under the lock; nothing is locked without a lock date.
bool day_locked(const QDate& day, const std::optional<QDate>& lock_date);
// The same for a lock date kept as a plain date, an invalid one meaning none.
bool day_locked(const QDate& day, const QDate& lock_date);

// True when the day lies before the lock date. The voucher shift tool refuses only vouchers older
// than a lock date: one dated on the lock date itself may still be moved out of it.
bool day_before_lock(const QDate& day, const QDate& lock_date);

// The accounts lock (ACLKDT) and the bottling lock (BOLKDT) of a company, as stored now.
struct CompanyLocks {
  std::optional<QDate> accounts;
  std::optional<QDate> bottling;

  // The later of the two: the last day that a change reaching both the stock and the accounts
  // may not touch; none when neither is set.
  std::optional<QDate> both() const;
};
CompanyLocks company_locks(db::Connection& conn, int company);

// Why a document of that day may not be changed, or nothing: the accounts lock counts when the
// change reaches the document's vouchers.
QString locked_reason(const CompanyLocks& locks, const QDate& day, bool vouchers);
