#pragma once

#include "employees/open_end.h"
#include "payroll/head_definitions.h"

#include <gtest/gtest.h>

// A salary head of company 1 as the tests write them: valid from `wef` to the open end, its name
// also its print name, posted to the test salary account (support/head_accounts.h).
inline SalaryHead test_head(const QString& name, const QString& tp, const QDate& wef = QDate(2020, 1, 1))
{
  SalaryHead h;
  h.company = 1;
  h.wef = wef;
  h.wet = kOpenEndDate;
  h.tp = tp;
  h.description = name;
  h.col_name = name;
  h.salary_ac = QStringLiteral("A030801");
  return h;
}

// Defines the head as the salary structure window does and gives back the saved row; a head the
// program refuses fails the test.
inline SalaryHead define_test_head(AppContext& ctx, SalaryHead h)
{
  const Outcome o = define_head(ctx, h);
  EXPECT_TRUE(o.ok) << o.message.toStdString();
  return h;
}
