#pragma once

#include "db/db_connection.h"

#include <QDate>
#include <QString>

struct AppContext;

namespace accounting {

// The company row's settings that the accounting tools follow.
struct CompanyAccounts {
  QDate aclkdt;               // accounts lock date; invalid: nothing locked
  QString currency;           // company currency
  bool corporate_ageing = false; // bill-wise work spans every company of the database
  QString local_language;     // language of the local narration
};

CompanyAccounts company_accounts(db::Connection& conn, int company);

// The current financial year as the vouchers carry it: "2024-2025".
QString current_fy(const AppContext& ctx);

// A date as the lock messages show it: 31-Mar-2024.
QString lock_date_text(const QDate& date);

} // namespace accounting
