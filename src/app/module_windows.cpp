#include "app/module_windows.h"

#include "attendance/windows/frm_leave_eligiblity.h"
#include "attendance/windows/frm_leave_master.h"
#include "common/window_registry.h"
#include "loans/windows/frm_employee_loan_requisition.h"
#include "loans/windows/rpa_employee_loan_status.h"
#include "payroll/windows/frm_salary_slab.h"
#include "salary_documents/windows/rpa_salary_slip.h"

namespace {

template <typename Window> void add(WindowRegistry& registry, const char* name)
{
  registry.add(QString::fromLatin1(name), [](AppContext& ctx) -> QWidget* { return new Window(ctx); });
}

} // namespace

void register_module_windows(WindowRegistry& registry)
{
  add<FRM_SALARY_SLAB>(registry, "FRM_SALARY_SLAB");
  add<FRM_LEAVE_MASTER>(registry, "FRM_LEAVE_MASTER");
  add<FRM_LEAVE_ELIGIBLITY>(registry, "FRM_LEAVE_ELIGIBLITY");
  // One loan window, in the mode of the item that opens it.
  for (const LoanMode mode : {LoanMode::Requisition, LoanMode::Approval, LoanMode::Cash})
    registry.add_for_item(loan_mode_layout(mode).menu_item, QStringLiteral("FRM_EMPLOYEE_LOAN_REQUISITION"),
                          [mode](AppContext& ctx) -> QWidget* { return new FRM_EMPLOYEE_LOAN_REQUISITION(ctx, mode); });
  add<RPA_EMPLOYEE_LOAN_STATUS>(registry, "RPA_EMPLOYEE_LOAN_STATUS");
  add<RPA_SALARY_SLIP>(registry, "RPA_SALARY_SLIP");
}
