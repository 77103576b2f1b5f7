#pragma once

#include "bottling/bottle_line.h"
#include "bottling/bottle_posting.h"
#include "bottling/route_settlement.h"
#include "db/record_map.h"

// The tables a bottling document is read from, each described once beside its plain rows: the
// readers derive their statements from these descriptions, while what builds a posting from the
// rows needs nothing of the database.

namespace bottling {

const db::RecordMap<BottleLine>& bottle_line_map();
const db::RecordMap<BottleAccounts>& bottle_accounts_map();
// The sheet's own columns; the cheques and the party's name are read beside the map.
const db::RecordMap<RouteRow>& route_row_map();
const db::RecordMap<RouteAccounts>& route_accounts_map();

} // namespace bottling
