/*
 * Fills the window registry with the factories that open the program's windows and maintenance
 * tools. Registering builds no window: a factory runs when its entry is opened, gets the
 * application context then, and returns a new widget, or null when there is no frame to show.
 * Classes that serve several entries get their mode from the value their factory captured. The
 * helpers for the stores and accounting tools only split up the list; register_module_windows()
 * calls them, and it has to run before the sign-in window can open anything.
 */
#include "app/module_windows.h"

#include "accounting/windows/frm_corrupt_vouchers.h"
#include "accounting/windows/frm_merge.h"
#include "accounting/windows/frm_shift.h"
#include "app/payroll_head_lists.h"
#include "bottling/bottle_kinds.h"
#include "attendance/windows/frm_casual_worker_recruitment.h"
#include "bottling/windows/frm_chk_pt.h"
#include "bottling/windows/frm_dealer_check.h"
#include "bottling/windows/frm_repost_bottle.h"
#include "bottling/windows/frm_shift_bottle.h"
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
#include "salary_documents/windows/frm_annual_salary_ledger.h"
#include "salary_documents/windows/frm_employee_payment_history.h"
#include "salary_documents/windows/frm_payment_register.h"
#include "salary_documents/windows/frm_reimbursement_report.h"
#include "salary_documents/windows/rpa_bank_cheque_cash_report.h"
#include "salary_documents/windows/rpa_salary_paid_for_month.h"
#include "salary_documents/windows/rpa_salary_slip.h"
#include "schema/windows/frm_maintainance.h"
#include "signin/windows/frm_cfy.h"
#include "signin/windows/frm_parameters.h"
#include "signin/windows/frm_payrolls_setup.h"
#include "signin/windows/frm_security.h"
#include "signin/windows/frm_transfering_data.h"
#include "statutory/windows/frm_tds_calculator.h"
#include "statutory/windows/rpa_employee_esi6a.h"
#include "statutory/windows/rpa_employee_esi7.h"
#include "statutory/windows/rpa_esi_report_departmentwise.h"
#include "statutory/windows/rpa_form12_ar.h"
#include "statutory/windows/rpa_form12a_monthly_pf_return.h"
#include "statutory/windows/rpa_form4_ar.h"
#include "statutory/windows/rpa_form6a_report.h"
#include "statutory/windows/rpa_from3a.h"
#include "statutory/windows/rpa_gratuity_retirement_report.h"
#include "statutory/windows/rpa_payee.h"
#include "statutory/windows/rpa_pf_annexure.h"
#include "stores/windows/fram_batch_expiry.h"
#include "stores/windows/frm_evaluate.h"
#include "stores/windows/stock_tool_buttons.h"

namespace {

// Serves windows whose constructor needs only the context; those with a further argument are given
// a lambda of their own. The factory returns a bare new object, so its caller has to see to its
// lifetime.
template <typename Window> void add(WindowRegistry& registry, const char* name)
{
  registry.add(QString::fromLatin1(name), [](AppContext& ctx) -> QWidget* { return new Window(ctx); });
}

// The stores tools of the maintenance window. The units and the forms run at once from their
// buttons, so their factories run them and make no frame.
void register_stores_tools(WindowRegistry& registry)
{
  // One class does both jobs. The key of the button decides which one the frame is opened for.
  registry.add(QStringLiteral("MAINT_POSTOVHD"),
               [](AppContext& ctx) -> QWidget* { return new FRM_EVALUATE(ctx, FRM_EVALUATE::Job::Overhead); });
  registry.add(QStringLiteral("MAINT_CHK_CONTRA"),
               [](AppContext& ctx) -> QWidget* { return new FRM_EVALUATE(ctx, FRM_EVALUATE::Job::Contra); });
  add<FRAM_BATCH_EXPIRY>(registry, "MAINT_SHIFT_BATCHEXPIRY");
  // The work is finished when the factory returns; the null says that there is no frame to place,
  // not that something failed.
  registry.add(QStringLiteral("MAINT_UOM"), [](AppContext& ctx) -> QWidget* {
    stores::BTN_UOM_Click(ctx);
    return nullptr;
  });
  registry.add(QStringLiteral("MAINT_LOAD_FORM"), [](AppContext& ctx) -> QWidget* {
    stores::BTN_LOAD_FORM_Click(ctx);
    return nullptr;
  });
}

// The voucher types of the bottling documents, which their own shift tool moves.
QStringList bottling_voucher_types()
{
  QStringList types;
  // The type stands in the seventh and eighth characters of a row: "ABCDEFXY" gives "XY", and
  // "ABCDEFX " gives "X" after trimming. A row with fewer than seven characters, or with blanks
  // there, gives nothing and is passed over. FRM_SHIFT compares these with the first two
  // characters of its own types, so an entry must not be longer than two.
  for (const QString& row : bottling::INIT_BOTTLE_DOC_TYPES())
    if (const QString type = row.mid(6, 2).trimmed(); !type.isEmpty())
      types << type;
  return types;
}

// A frame with two lists that is shown only when they have entries.
WindowRegistry::Factory merge_frame(FRM_MERGE::Tool tool)
{
  // The tool is captured by value because the factory is kept and called long after this function
  // has returned.
  return [tool](AppContext& ctx) -> QWidget* {
    auto* frame = new FRM_MERGE(ctx, tool);
    // Whether there is anything to list is known only once the frame has been built, so it is made
    // first and asked afterwards.
    if (frame->has_list())
      return frame;
    // The frame was never shown or handed to anyone, so it is deleted here; null then tells the
    // caller that nothing opens.
    delete frame;
    return nullptr;
  };
}

// The accounting tools of the maintenance window.
void register_accounting_tools(WindowRegistry& registry)
{
  // The bottling types are read each time the frame opens, not once at registration. They are
  // passed as the types to hide, so that a bottling document cannot be picked in this tool.
  registry.add(QStringLiteral("MAINT_SHIFT_VOUCHER"),
               [](AppContext& ctx) -> QWidget* { return new FRM_SHIFT(ctx, bottling_voucher_types()); });
  registry.add(QStringLiteral("MAINT_MERGE_ACCOUNT"), merge_frame(FRM_MERGE::Tool::Accounts));
  registry.add(QStringLiteral("MAINT_MERGE_ITEM"), merge_frame(FRM_MERGE::Tool::Items));
  registry.add(QStringLiteral("MAINT_AC_REPOST_AGEING"), merge_frame(FRM_MERGE::Tool::Ageing));
  add<FRM_CORRUPT_VOUCHERS>(registry, "MAINT_VOUCHER_CHECK");
  // This tool and the narration tool below do their work straight from their buttons and leave no
  // frame behind.
  registry.add(QStringLiteral("MAINT_ROWLINK"), [](AppContext& ctx) -> QWidget* {
    run_row_link_tool(ctx);
    return nullptr;
  });
  registry.add(QStringLiteral("MAINT_LOCAL_NARRATION"), [](AppContext& ctx) -> QWidget* {
    run_local_narration_tool(ctx);
    return nullptr;
  });
}

} // namespace

// The maintenance window's factory keeps a reference to this registry, so the registry has to
// outlive every window opened from it. In main() it is a local that lasts until the event loop has
// ended.
void register_module_windows(WindowRegistry& registry)
{
  // The names are the keys by which windows are looked up. Odd spellings such as
  // FRM_EMPLOYEE_ATTENDENCE or RPA_FROM3A are part of the key: a name changed only here would no
  // longer be found, and its menu item would stay disabled.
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
  // The loan status report has no modes, so unlike the loan window above it is registered under
  // its name alone.
  add<RPA_EMPLOYEE_LOAN_STATUS>(registry, "RPA_EMPLOYEE_LOAN_STATUS");
  add<FRM_EMPLOYEE_ATTENDENCE>(registry, "FRM_EMPLOYEE_ATTENDENCE");
  add<FRM_EMPLOYEE_INOUT>(registry, "FRM_EMPLOYEE_INOUT");
  add<FRM_MARK_MONTHLY_HOLIDAY>(registry, "FRM_MARK_MONTHLY_HOLIDAY");
  add<FRM_EMPLOYEE_ROTATE_SHIFT>(registry, "FRM_EMPLOYEE_ROTATE_SHIFT");
  add<FRM_EMPLOYEE_LEAVE_REQUISITION>(registry, "FRM_EMPLOYEE_LEAVE_REQUISITION");
  add<FRM_CASUAL_WORKER_RECRUITMENT>(registry, "FRM_CASUAL_WORKER_RECRUITMENT");
  add<FRM_PARAMETERS>(registry, "FRM_PARAMETERS");
  add<FRM_SECURITY>(registry, "FRM_SECURITY");
  add<FRM_CFY>(registry, "FRM_CFY");
  add<FRM_PAYROLLS_SETUP>(registry, "FRM_PAYROLLS_SETUP");
  add<FRM_TRANSFERING_DATA>(registry, "FRM_TRANSFERING_DATA");
  // The maintenance window enables the tools whose windows the registry has.
  registry.add(QStringLiteral("FRM_MAINTAINANCE"),
               [&registry](AppContext& ctx) -> QWidget* { return new FRM_MAINTAINANCE(ctx, registry); });
  // The MAINT_ entries may follow the entry of the maintenance window itself: its factory looks at
  // the registry only when the window opens, and by then they have been added.
  add<FRM_REPOST_BOTTLE>(registry, "MAINT_REPOST_BOTTLE");
  // One shift frame, in the mode of the button that opens it.
  for (const auto& tool : {std::pair{"MAINT_SHIFT_BOTTLE", FRM_SHIFT_BOTTLE::Mode::Document},
                           std::pair{"MAINT_TRANSPORT_LOAD_SHIFT", FRM_SHIFT_BOTTLE::Mode::TransportLoad}}) {
    // The mode is copied out so that the factory holds its own value; `tool` refers into a list
    // that is gone once the loop ends.
    const FRM_SHIFT_BOTTLE::Mode mode = tool.second;
    registry.add(QString::fromLatin1(tool.first),
                 [mode](AppContext& ctx) -> QWidget* { return new FRM_SHIFT_BOTTLE(ctx, mode); });
  }
  add<FRM_CHK_PT>(registry, "MAINT_CHK_PT");
  // The dealer check runs at once; its frame shows the report, and none opens when there is none.
  registry.add(QStringLiteral("MAINT_CHECKDEALERS"), [](AppContext& ctx) -> QWidget* { return FRM_DEALER_CHECK::run(ctx); });
  // These two calls add the rest of the MAINT_ entries. A new stores or accounting tool belongs in
  // its helper, under the key its button asks for.
  register_stores_tools(registry);
  register_accounting_tools(registry);
  // The salary documents and statutory reports from here on need nothing but the context, so the
  // plain template is enough for them.
  add<RPA_SALARY_SLIP>(registry, "RPA_SALARY_SLIP");
  add<FRM_PAYMENT_REGISTER>(registry, "FRM_PAYMENT_REGISTER");
  add<RPA_SALARY_PAID_FOR_MONTH>(registry, "RPA_SALARY_PAID_FOR_MONTH");
  add<RPA_BANK_CHEQUE_CASH_REPORT>(registry, "RPA_BANK_CHEQUE_CASH_REPORT");
  add<FRM_ANNUAL_SALARY_LEDGER>(registry, "FRM_ANNUAL_SALARY_LEDGER");
  add<FRM_EMPLOYEE_PAYMENT_HISTORY>(registry, "FRM_EMPLOYEE_PAYMENT_HISTORY");
  add<FRM_REIMBURSEMENT_REPORT>(registry, "FRM_REIMBURSEMENT_REPORT");
  add<RPA_ESI_REPORT_DEPARTMENTWISE>(registry, "RPA_ESI_REPORT_DEPARTMENTWISE");
  add<RPA_EMPLOYEE_ESI6A>(registry, "RPA_EMPLOYEE_ESI6A");
  add<RPA_EMPLOYEE_ESI7>(registry, "RPA_EMPLOYEE_ESI7");
  add<RPA_FORM12_AR>(registry, "RPA_FORM12_AR");
  add<RPA_FORM4_AR>(registry, "RPA_FORM4_AR");
  add<FRM_TDS_CALCULATOR>(registry, "FRM_TDS_CALCULATOR");
  add<RPA_FROM3A>(registry, "RPA_FROM3A");
  add<RPA_FORM6A_REPORT>(registry, "RPA_FORM6A_REPORT");
  add<RPA_FORM12A_MONTHLY_PF_RETURN>(registry, "RPA_FORM12A_MONTHLY_PF_RETURN");
  add<RPA_PF_ANNEXURE>(registry, "RPA_PF_ANNEXURE");
  add<RPA_PAYEE>(registry, "RPA_PAYEE");
  add<RPA_GRATUITY_RETIREMENT_REPORT>(registry, "RPA_GRATUITY_RETIREMENT_REPORT");
  // The employee windows take two things from outside their module. The head lists are built now,
  // once, while make_workstation_camera is passed uncalled, so nothing of it runs during
  // registration.
  register_employee_windows(registry, {payroll_head_lists(), make_workstation_camera});
}

std::shared_ptr<const SalaryHeadLists> payroll_head_lists()
{
  // Each call makes a new object, which lives as long as someone holds the pointer. It is handed
  // out as a constant SalaryHeadLists, so holders can share it and read it but not change it.
  return std::make_shared<PayrollHeadLists>();
}
