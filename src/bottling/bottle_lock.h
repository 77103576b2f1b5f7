#pragma once

#include "ledger/lock_dates.h"

#include <QDate>
#include <QString>

#include <optional>

struct AppContext;

// The bottling lock: documents dated on or before the company's bottling lock date (BOLKDT of the
// company row) may be neither entered nor changed.

namespace bottling {

// True when a bottling document of that day may be entered or changed; otherwise tells the user
// up to which day bottling entries are locked and gives False.
bool CHECK_BOTTLE_LOCK(AppContext& ctx, const QDate& day);

} // namespace bottling
