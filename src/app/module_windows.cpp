#include "app/module_windows.h"

#include "attendance/windows/frm_leave_eligiblity.h"
#include "attendance/windows/frm_leave_master.h"
#include "common/window_registry.h"
#include "loans/windows/frm_employee_loan_requisition.h"
#include "loans/windows/rpa_employee_loan_status.h"
#include "payroll/windows/frm_salary_slab.h"
#include "statutory/windows/rpa_form12a_monthly_pf_return.h"
#include "statutory/windows/rpa_form6a_report.h"
#include "statutory/windows/rpa_from3a.h"
#include "statutory/windows/rpa_gratuity_retirement_report.h"
#include "statutory/windows/rpa_payee.h"
#include "statutory/windows/rpa_pf_annexure.h"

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
  add<RPA_FROM3A>(registry, "RPA_FROM3A");
  add<RPA_FORM6A_REPORT>(registry, "RPA_FORM6A_REPORT");
  add<RPA_FORM12A_MONTHLY_PF_RETURN>(registry, "RPA_FORM12A_MONTHLY_PF_RETURN");
  add<RPA_PF_ANNEXURE>(registry, "RPA_PF_ANNEXURE");
  add<RPA_PAYEE>(registry, "RPA_PAYEE");
  add<RPA_GRATUITY_RETIREMENT_REPORT>(registry, "RPA_GRATUITY_RETIREMENT_REPORT");
}
