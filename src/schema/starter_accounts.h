#pragma once

#include "db/db_connection.h"

#include <QList>
#include <QString>

namespace schema {

// An account of the chart a new company starts with.
struct StarterAccount {
  QString code;    // account code; also its group (CONTROL), whose first five characters count
  QString name;
};

// The accounts a new company needs before it can define its salary heads: the salary expense and
// the employer's contributions (group P0206), the salary and contributions payable (L0406, L0403)
// and the advances to staff (A0308), the groups a head's accounts are chosen from.
const QList<StarterAccount>& starter_accounts();

// Adds the starter accounts that the database does not have yet (by code, without regard to case
// and blanks around it). An account the company already has keeps its name and group, so running
// this again changes nothing. Returns how many accounts were added.
int add_starter_accounts(db::Connection& conn);

} // namespace schema
