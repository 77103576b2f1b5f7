#pragma once

#include "employees/salary_head_lists.h"

// The payroll's salary heads and leave types as the employee windows read them.
class PayrollHeadLists final : public SalaryHeadLists {
public:
  QList<FixedHead> fixed_heads(db::Connection& conn, int company, const QDate& work_date) const override;
  QString leave_total_items(db::Connection& conn, int company) const override;
  QString head_total_items(db::Connection& conn, int company) const override;
};
