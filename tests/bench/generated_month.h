#pragma once

#include "company.h"

#include "common/app_context.h"
#include "payroll/month_run.h"
#include "schema/derived_objects.h"

// The benchmark's generated company of `employees` on the context's database, its month run once
// on one connection; its salary heads.
inline QList<SalaryHead> run_generated_month(AppContext& ctx, int employees)
{
  ctx.YEAR_FROM = QDate(2024, 4, 1);
  ctx.YEAR_TO = QDate(2025, 3, 31);
  ctx.DTP_WRKDT = bench::kMonth;
  schema::run_derived_objects(ctx.CS_BRIMVALETTA, 1);
  QList<SalaryHead> heads = bench::create_company(ctx, employees);
  run_salary_month(ctx, bench::kMonth, false);
  return heads;
}
