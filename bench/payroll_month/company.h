#pragma once

#include "payroll/salary_head.h"

#include <QDate>
#include <QList>

struct AppContext;

// A generated company for the benchmark whose month looks like a real one: employees on sixty
// grades with a revision each, some with a raise from the 16th, some joining or leaving during the
// month, state insurance for the lower grades, day attendance over the whole month with in and out
// times (overtime, night shifts, Sunday work, leave, half days, a few days left to the
// preparation), loans being repaid with earlier deductions and cash receipts, and last month's
// rows already paid. 30 salary heads, 11 of them formulas: two procedures, one a tax slab.
namespace bench {

inline const QDate kMonth(2024, 4, 1);
inline constexpr int kEmployees = 5000; // of whom 25 left before the month

// Creates everything on the signed-in company's connection; returns the heads defined.
QList<SalaryHead> create_company(AppContext& ctx, int employees = kEmployees);

} // namespace bench
