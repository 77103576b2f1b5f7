#include "app/module_windows.h"

#include "attendance/windows/frm_leave_eligiblity.h"
#include "attendance/windows/frm_leave_master.h"
#include "common/window_registry.h"
#include "loans/windows/frm_employee_loan_requisition.h"
#include "loans/windows/rpa_employee_loan_status.h"
#include "payroll/windows/frm_salary_slab.h"
#include "statutory/windows/frm_tds_calculator.h"
#include "statutory/windows/rpa_employee_esi6a.h"
#include "statutory/windows/rpa_employee_esi7.h"
#include "statutory/windows/rpa_esi_report_departmentwise.h"
#include "statutory/windows/rpa_form12_ar.h"
#include "statutory/windows/rpa_form4_ar.h"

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
  add<RPA_ESI_REPORT_DEPARTMENTWISE>(registry, "RPA_ESI_REPORT_DEPARTMENTWISE");
  add<RPA_EMPLOYEE_ESI6A>(registry, "RPA_EMPLOYEE_ESI6A");
  add<RPA_EMPLOYEE_ESI7>(registry, "RPA_EMPLOYEE_ESI7");
  add<RPA_FORM12_AR>(registry, "RPA_FORM12_AR");
  add<RPA_FORM4_AR>(registry, "RPA_FORM4_AR");
  add<FRM_TDS_CALCULATOR>(registry, "FRM_TDS_CALCULATOR");
}
