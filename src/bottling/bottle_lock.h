#pragma once

#include <QDate>
#include <QString>

#include <optional>

struct AppContext;
namespace db {
class Connection;
}

// The bottling lock: documents dated on or before the company's bottling lock date (BOLKDT of the
// company row) may be neither entered nor changed.

namespace bottling {

// True when a document of that day falls under the lock; nothing is locked without a lock date.
bool bottle_day_locked(const QDate& day, const std::optional<QDate>& lock_date);

// True when a bottling document of that day may be entered or changed; otherwise tells the user
// up to which day bottling entries are locked and gives False.
bool CHECK_BOTTLE_LOCK(AppContext& ctx, const QDate& day);

// The accounts lock (ACLKDT) and the bottling lock (BOLKDT) of a company, as stored now.
struct CompanyLocks {
  std::optional<QDate> accounts;
  std::optional<QDate> bottling;
};
CompanyLocks company_locks(db::Connection& conn, int company);

// Why a document of that day may not be changed, or nothing: the accounts lock counts when the
// change reaches the document's vouchers.
QString locked_reason(const CompanyLocks& locks, const QDate& day, bool vouchers);

} // namespace bottling
