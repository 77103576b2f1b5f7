#pragma once

#include "bottling/route_settlement.h"
#include "db/db_connection.h"

#include <span>
#include <vector>

namespace bottling {

// The reads of the sheet of that series and number of the signed-in company, as statements of a
// batch, for a caller that sends them with its own (the sheet's lock first); the sheet is then put
// together from their results (`results` beginning with the first of them).
std::vector<db::Statement> route_sheet_reads(int company, const QString& series, int sn);
RouteSheet route_sheet_of(AppContext& ctx, const QString& series, int sn, std::span<const db::Result> results);

} // namespace bottling
