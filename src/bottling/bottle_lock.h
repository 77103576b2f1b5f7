#pragma once

#include <QDate>

#include <optional>

struct AppContext;

// The bottling lock: documents dated on or before the company's bottling lock date (BOLKDT of the
// company row) may be neither entered nor changed.

namespace bottling {

// True when a document of that day falls under the lock; nothing is locked without a lock date.
bool bottle_day_locked(const QDate& day, const std::optional<QDate>& lock_date);

// True when a bottling document of that day may be entered or changed; otherwise tells the user
// up to which day bottling entries are locked and gives False.
bool CHECK_BOTTLE_LOCK(AppContext& ctx, const QDate& day);

} // namespace bottling
