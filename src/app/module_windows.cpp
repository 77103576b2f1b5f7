#include "app/module_windows.h"

#include "app/payroll_head_lists.h"
#include "attendance/windows/frm_casual_worker_recruitment.h"
#include "attendance/windows/frm_employee_attendence.h"
#include "attendance/windows/frm_employee_inout.h"
#include "attendance/windows/frm_employee_leave_requisition.h"
#include "attendance/windows/frm_employee_rotate_shift.h"
#include "attendance/windows/frm_leave_eligiblity.h"
#include "attendance/windows/frm_leave_master.h"
#include "attendance/windows/frm_mark_monthly_holiday.h"
#include "common/window_registry.h"
#include "employees/windows/employee_windows.h"
#include "loans/windows/frm_employee_loan_requisition.h"
#include "loans/windows/rpa_employee_loan_status.h"
#include "payroll/windows/frm_employee_arrear_payable.h"
#include "payroll/windows/frm_employee_monthly_entry.h"
#include "payroll/windows/frm_salary_slab.h"
#include "payroll/windows/frm_salary_structure.h"
#include "payroll/windows/rpa_check_lists.h"
#include "salary_documents/windows/rpa_salary_slip.h"
#include "signin/windows/frm_parameters.h"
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
  add<FRM_SALARY_STRUCTURE>(registry, "FRM_SALARY_STRUCTURE");
  add<FRM_EMPLOYEE_MONTHLY_ENTRY>(registry, "FRM_EMPLOYEE_MONTHLY_ENTRY");
  add<FRM_EMPLOYEE_ARREAR_PAYABLE>(registry, "FRM_EMPLOYEE_ARREAR_PAYABLE");
  add<RPA_MONTHLY_ENTRY_CHECK_LIST>(registry, "RPA_MONTHLY_ENTRY_CHECK_LIST");
  add<RPA_OVER_TIME_CHECK_LIST>(registry, "RPA_OVER_TIME_CHECK_LIST");
  add<FRM_LEAVE_MASTER>(registry, "FRM_LEAVE_MASTER");
  add<FRM_LEAVE_ELIGIBLITY>(registry, "FRM_LEAVE_ELIGIBLITY");
  // One loan window, in the mode of the item that opens it.
  for (const LoanMode mode : {LoanMode::Requisition, LoanMode::Approval, LoanMode::Cash})
    registry.add_for_item(loan_mode_layout(mode).menu_item, QStringLiteral("FRM_EMPLOYEE_LOAN_REQUISITION"),
                          [mode](AppContext& ctx) -> QWidget* { return new FRM_EMPLOYEE_LOAN_REQUISITION(ctx, mode); });
  add<RPA_EMPLOYEE_LOAN_STATUS>(registry, "RPA_EMPLOYEE_LOAN_STATUS");
  add<FRM_EMPLOYEE_ATTENDENCE>(registry, "FRM_EMPLOYEE_ATTENDENCE");
  add<FRM_EMPLOYEE_INOUT>(registry, "FRM_EMPLOYEE_INOUT");
  add<FRM_MARK_MONTHLY_HOLIDAY>(registry, "FRM_MARK_MONTHLY_HOLIDAY");
  add<FRM_EMPLOYEE_ROTATE_SHIFT>(registry, "FRM_EMPLOYEE_ROTATE_SHIFT");
  add<FRM_EMPLOYEE_LEAVE_REQUISITION>(registry, "FRM_EMPLOYEE_LEAVE_REQUISITION");
  add<FRM_CASUAL_WORKER_RECRUITMENT>(registry, "FRM_CASUAL_WORKER_RECRUITMENT");
  add<FRM_PARAMETERS>(registry, "FRM_PARAMETERS");
  add<RPA_SALARY_SLIP>(registry, "RPA_SALARY_SLIP");
  add<RPA_ESI_REPORT_DEPARTMENTWISE>(registry, "RPA_ESI_REPORT_DEPARTMENTWISE");
  add<RPA_EMPLOYEE_ESI6A>(registry, "RPA_EMPLOYEE_ESI6A");
  add<RPA_EMPLOYEE_ESI7>(registry, "RPA_EMPLOYEE_ESI7");
  add<RPA_FORM12_AR>(registry, "RPA_FORM12_AR");
  add<RPA_FORM4_AR>(registry, "RPA_FORM4_AR");
  add<FRM_TDS_CALCULATOR>(registry, "FRM_TDS_CALCULATOR");
  register_employee_windows(registry, {payroll_head_lists(), make_workstation_camera});
}

std::shared_ptr<const SalaryHeadLists> payroll_head_lists()
{
  return std::make_shared<PayrollHeadLists>();
}
