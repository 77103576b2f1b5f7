#pragma once

#include "payroll/salary_head.h"

#include <QDate>
#include <QList>

struct AppContext;

// A generated company for the benchmark: employees with a revision each, 30 salary heads (10 of
// them formulas, one a tax slab), day attendance with in and out times, and loans.
namespace bench {

inline constexpr int kEmployees = 5000;
inline const QDate kMonth(2024, 4, 1);

// Creates everything on the signed-in company's connection; returns the heads defined.
QList<SalaryHead> create_company(AppContext& ctx);

} // namespace bench
