/*
 * Describes the main menu as constant tables: the menus with their parents, the items with the
 * windows they open, and what changes with an open window, another country or the size of the
 * background. An item names its menu and its window by text, and other tables name items the same
 * way, so the names are the keys that tie everything together and must match letter for letter.
 * The two menu tables are built at their first use and then only read. The country's changes are
 * returned separately and leave the tables as they are, so the caller has to apply them.
 */
#include "signin/main_menu.h"

#include "common/company_numbers.h"

#include <QHash>

namespace {

// Sets only the four texts nearly every item needs; the other fields keep the defaults of
// MenuItemDef until a wrapper below or the loop in build_items fills them.
MenuItemDef item(const char* name, const char* caption, const char* menu, const char* window)
{
  MenuItemDef d;
  d.name = QString::fromLatin1(name);
  d.caption = QString::fromLatin1(caption);
  d.menu = QString::fromLatin1(menu);
  d.window = QString::fromLatin1(window);
  return d;
}

// The wrappers take the item by value and return it changed, so they can be put around item()
// inside the list. A new shortcut must differ from those in use: when two active Qt actions share
// one, Qt finds it ambiguous and triggers neither.
MenuItemDef with_shortcut(MenuItemDef d, const char* shortcut)
{
  d.shortcut = QString::fromLatin1(shortcut);
  return d;
}

// Needed where one window serves several items: FRM_EMPLOYEE_MASTER opens under its own title from
// the master menu and as "Casual Employee Master" from the casual one.
MenuItemDef with_caption(MenuItemDef d, const char* caption)
{
  d.window_caption = QString::fromLatin1(caption);
  return d;
}

MenuItemDef hidden(MenuItemDef d, bool disabled = false)
{
  // Both flags are written, so hidden() around disabled() would enable the item again. Pass true
  // as the second argument to get both.
  d.hidden = true;
  d.disabled = disabled;
  return d;
}

MenuItemDef disabled(MenuItemDef d)
{
  d.disabled = true;
  return d;
}

// The controls that loan approval and cash recovery both disable. Being a global of this file, the
// list must be constructed before build_items reads it, so main_menu_items() must not be called
// while globals of other files are still being initialised.
const QStringList kLoanFrames{QStringLiteral("FRAM_ID"), QStringLiteral("FRAM_BTN"), QStringLiteral("FRAM_DETAILS"),
                              QStringLiteral("DBG_DETAIL")};

QList<MenuItemDef> build_items()
{
  // Items of one menu stand together. The third text must equal a name in main_menus(), including
  // the odd case of "transfer_MENU"; the fourth is the window's name, empty where the item opens
  // none. MENU_SIGN_OUT has neither menu nor window.
  QList<MenuItemDef> items{
    with_shortcut(item("MENU_EMPLOYEE_MASTER", "Employee Master", "MASTER_MENU", "FRM_EMPLOYEE_MASTER"), "Ctrl+P"),
    with_shortcut(item("MENU_FAMILY_DETTAILS", "Employee Family Detail", "MASTER_MENU", "FRM_EMPLOYEE_FAMILY"), "Ctrl+F"),
    with_shortcut(item("MENU_QUALIFICATIONS", "Employee Qualification", "MASTER_MENU", "FRM_EMPLOYEE_QUALIFICATION"), "Ctrl+Q"),
    with_shortcut(item("MENU_SUBSEQUENT", "Employee Salary Change", "MASTER_MENU", "FRM_EMPLOYEE_CHANGE"), "Ctrl+S"),
    item("MENU_SALARY_STRUCTURE", "Payroll Salary Structure", "MASTER_MENU", "FRM_SALARY_STRUCTURE"),
    item("MENU_LEAVE_MASTER", "Leave Master", "MASTER_MENU", "FRM_LEAVE_MASTER"),
    item("MENU_SALARY_SLAB", "Salary Slab", "MASTER_MENU", "FRM_SALARY_SLAB"),

    item("MENU_ARREARPAYABLE", "Arrear Payable", "DATA_ENTRY_MENU", "FRM_EMPLOYEE_ARREAR_PAYABLE"),
    item("MENU_MONTH_ENTRY", "Monthly Data", "DATA_ENTRY_MENU", "FRM_EMPLOYEE_MONTHLY_ENTRY"),
    item("MENU_ROTATE_SHIFT", "Rotate Shift", "DATA_ENTRY_MENU", "FRM_EMPLOYEE_ROTATE_SHIFT"),
    item("MENU_TDS_CALCULATOR", "TDS Claculator", "DATA_ENTRY_MENU", "FRM_TDS_CALCULATOR"),

    item("MENU_EMPLOYEE_INOUT", "Employee In / Out Time", "LEAVE_MENU", "FRM_EMPLOYEE_INOUT"),
    item("MENU_ATTENDENCE", "Employee Attendance", "LEAVE_MENU", "FRM_EMPLOYEE_ATTENDENCE"),
    item("MENU_MarkMonthlyHol", "Mark Monthly Holiday", "LEAVE_MENU", "FRM_MARK_MONTHLY_HOLIDAY"),
    item("MENU_LeavStatus", "Entry Leave Status", "LEAVE_MENU", "FRM_LEAVE_ELIGIBLITY"),
    item("MENU_EMPLOYEE_LEAVE_APPROVAL", "Employee Leave Approval", "LEAVE_MENU", "FRM_EMPLOYEE_LEAVE_REQUISITION"),

    item("MENU_LOAN_APPROVAL", "Loan Approval", "LOAN_MENU", "FRM_EMPLOYEE_LOAN_REQUISITION"),
    item("MENU_LOAN_CASH_RECOVERY", "Payment / Receipts", "LOAN_MENU", "FRM_EMPLOYEE_LOAN_REQUISITION"),

    item("MENU_MONTHLY_ENTRY_CHECK_LIST", "Monthly Entry Check List", "SALARY_REPORTS_MENU", "RPA_MONTHLY_ENTRY_CHECK_LIST"),
    item("MENU_SALARY_SLIP", "Salary Slip", "SALARY_REPORTS_MENU", "RPA_SALARY_SLIP"),
    item("MENU_PAYMENTSHEET", "Salary Disbursement Sheet", "SALARY_REPORTS_MENU", "RPA_SALARY_PAID_FOR_MONTH"),
    item("MENU_BANKCASHCHEQUEREP", "Bank / Cash / Cheque Payment List", "SALARY_REPORTS_MENU", "RPA_BANK_CHEQUE_CASH_REPORT"),
    item("MENU_SALLEDGER", "Salary Ledger", "SALARY_REPORTS_MENU", "FRM_ANNUAL_SALARY_LEDGER"),
    item("MENU_PAYMENTREGISTER", "Salary Register", "SALARY_REPORTS_MENU", "FRM_PAYMENT_REGISTER"),
    item("MENU_REIMREP", "Reimbursement Report", "SALARY_REPORTS_MENU", "FRM_REIMBURSEMENT_REPORT"),
    item("MENU_ESIDEPT", "ESI Monthly Return", "ESIREP_MENU", "RPA_ESI_REPORT_DEPARTMENTWISE"),
    item("MENU_EMPESI6A", "Bi-Annual ESI Form6A", "ESIREP_MENU", "RPA_EMPLOYEE_ESI6A"),
    item("MENU_ESIFORM7", "Bi-Annual ESI FORM-7", "ESIREP_MENU", "RPA_EMPLOYEE_ESI7"),
    item("MENU_PF_ANNEXURES", "Annexures", "PF_MENU", "RPA_PF_ANNEXURE"),
    item("MENU_MONTHLYPFRET", "Monthly PF Return", "PF_MENU", "RPA_FORM12A_MONTHLY_PF_RETURN"),
    item("MENU_FORM3A", "FORM-3A", "PF_MENU", "RPA_FROM3A"),
    item("MENU_FORM6A", "FORM6A", "PF_MENU", "RPA_FORM6A_REPORT"),
    item("MENU_INCOME_TAX", "Income Tax", "REPORTS_MENU", "RPA_PAYEE"),
    hidden(item("MENU_AttndcReg4", "Attendance Register <4>", "LEAVE_REPORT_MENU", "RPA_FORM4_AR"), true),
    item("MENU_AttndncReg12", "Attendance Register <12>", "LEAVE_REPORT_MENU", "RPA_FORM12_AR"),
    disabled(item("MENU_DailyAttndncReport", "Daily Attendance Report", "LEAVE_REPORT_MENU", "")),
    disabled(item("MENU_LeaveAvailRep", "Leave Availed Report", "LEAVE_REPORT_MENU", "")),
    item("MENU_LOAN_STATUS", "Employee Loan Status", "LOAN_REPORTS_MENU", "RPA_EMPLOYEE_LOAN_STATUS"),
    item("MENU_OVER_TIME_CHECK_LIST", "Over Time Chek List", "OVER_TIME_MENU", "RPA_OVER_TIME_CHECK_LIST"),
    item("MENU_GRATUITY_REPORT", "Gratuity Report", "MIS_MENU", "RPA_GRATUITY_RETIREMENT_REPORT"),
    with_caption(item("MENU_RETIREMENT_BENIFITS", "Retirement Benifits", "MIS_MENU", "RPA_GRATUITY_RETIREMENT_REPORT"),
                 "Retirement Benifits"),
    hidden(item("MENU_EmpCorRep", "Employee Correction Report", "MIS_MENU", "")),
    item("MENU_Payment_History", "Payment History of Emp", "MIS_MENU", "FRM_EMPLOYEE_PAYMENT_HISTORY"),
    disabled(item("MENU_JOININGSPECIFICMONTH", "Staff Strength", "MIS_MENU", "")),
    disabled(item("MENU_SALARYSTRCTR", "Salary Structure For The Period", "MIS_MENU", "")),

    with_caption(item("MENU_CASUAL_WORKER_MASTER", "Casual Worker Master", "CASUAL_MENU", "FRM_EMPLOYEE_MASTER"),
                 "Casual Employee Master"),
    item("MENU_CASUAL_WORKER_RECRUITMENT", "Casual Worker Recruitment ", "CASUAL_MENU", "FRM_CASUAL_WORKER_RECRUITMENT"),

    item("MENU_transfertomod", "Transfer Attendence data", "transfer_MENU", "FRM_TRANSFERING_DATA"),

    item("MENU_ManPowerPlanning", "Man-Power Planning", "PERSONNEL_MANAGEMENT_MENU", ""),
    item("MENU_APPOINTMENTLTR", "Appointment Letter", "PERSONNEL_MANAGEMENT_MENU", ""),
    item("MENU_OBJTESTFORM", "Objective Test Form", "OBJTEST_MENU", ""),
    item("MENU_CANDRES", "Candidate Test Result", "OBJTEST_MENU", ""),
    item("MENU_jobprofile", "Job Profile", "OBJTEST_MENU", ""),

    item("MENU_CFY", "Change Financial Year", "SYSTEM_MENU", "FRM_CFY"),
    item("MENU_CHANGE_PASSWORD", "Change Login Password", "SYSTEM_MENU", "FRM_LOGIN_PASSWORD"),
    item("MENU_MAINTAINANCE", "Maintainance", "SYSTEM_MENU", "FRM_MAINTAINANCE"),
    item("MENU_PARAMETERS", "Parameter", "SYSTEM_MENU", "FRM_PARAMETERS"),
    item("MENU_PAYROLLS_SETUP", "Payrolls Setup", "SYSTEM_MENU", "FRM_PAYROLLS_SETUP"),
    item("MENU_SECURITY_RIGHTS", "Security Rights", "SYSTEM_MENU", "FRM_SECURITY"),

    item("MENU_LEAVE_APPLICATION", "Leave Application Form", "SELF_HELP_MENU", "FRM_EMPLOYEE_LEAVE_REQUISITION"),
    item("MENU_LOAN_REQUISITION", "Loan Requisition Form", "SELF_HELP_MENU", "FRM_EMPLOYEE_LOAN_REQUISITION"),

    item("MENU_SIGN_OUT", "Sign Out", "", ""),
  };
  // Adds the settings that no wrapper covers. The items are matched by name, so renaming one in
  // the list above without renaming it here drops its settings without any error.
  for (MenuItemDef& d : items) {
    if (d.name == QLatin1String("MENU_EMPLOYEE_LEAVE_APPROVAL")) {
      // The same text goes to both the title and the heading. MENU_LEAVE_APPLICATION opens the
      // same window without either, which is how the two uses differ.
      d.window_caption = d.heading = QStringLiteral("Employee Leave Approval");
    } else if (d.name == QLatin1String("MENU_LOAN_APPROVAL")) {
      d.window_caption = QStringLiteral("Loan Approval");
      // The three loan items share one window and differ in the controls they restrict. Approval
      // disables the cash recovery frame and the common ones, five names in all, and leaves
      // FRAM_STATUS out of the list. The addition makes a new list, so kLoanFrames is unchanged
      // for the next item.
      d.disable_controls = QStringList{QStringLiteral("FRAM_CASH_RECOVERY")} + kLoanFrames;
    } else if (d.name == QLatin1String("MENU_LOAN_CASH_RECOVERY")) {
      d.window_caption = QStringLiteral("Cash Recovery");
      // The mirror image of approval: here FRAM_STATUS is disabled and FRAM_CASH_RECOVERY is left
      // out.
      d.disable_controls = QStringList{QStringLiteral("FRAM_STATUS")} + kLoanFrames;
    } else if (d.name == QLatin1String("MENU_LOAN_REQUISITION")) {
      // A requisition hides both frames instead of disabling them, and does not touch the common
      // frames.
      d.hide_controls = {QStringLiteral("FRAM_STATUS"), QStringLiteral("FRAM_CASH_RECOVERY")};
    }
  }
  return items;
}

} // namespace

const QList<MenuDef>& main_menus()
{
  // The third text is the parent's name, empty for a menu at the top level. Parents stand before
  // their children, so a single pass can attach each submenu to a menu it has already met; keep
  // that order when adding one. Qt reads a single "&" in a menu title as the mark of a shortcut
  // letter, so "&&" is written to show one: "Loans && Advances" appears as "Loans & Advances".
  static const QList<MenuDef> menus{
    {QStringLiteral("MASTER_MENU"), QStringLiteral("Master"), {}},
    {QStringLiteral("DATA_ENTRY_MENU"), QStringLiteral("Salary Data"), {}},
    {QStringLiteral("LEAVE_MENU"), QStringLiteral("Leave Accounting"), {}},
    {QStringLiteral("LOAN_MENU"), QStringLiteral("Loans && Advances"), {}},
    {QStringLiteral("REPORTS_MENU"), QStringLiteral("Reports && MIS"), {}},
    {QStringLiteral("SALARY_REPORTS_MENU"), QStringLiteral("Salary Reports"), QStringLiteral("REPORTS_MENU")},
    {QStringLiteral("ESIREP_MENU"), QStringLiteral("ESI Report"), QStringLiteral("REPORTS_MENU")},
    {QStringLiteral("PF_MENU"), QStringLiteral("PF REPORT"), QStringLiteral("REPORTS_MENU")},
    {QStringLiteral("LEAVE_REPORT_MENU"), QStringLiteral("Leave Reports"), QStringLiteral("REPORTS_MENU")},
    {QStringLiteral("LOAN_REPORTS_MENU"), QStringLiteral("Loans && Advances"), QStringLiteral("REPORTS_MENU")},
    {QStringLiteral("OVER_TIME_MENU"), QStringLiteral("Over Time"), QStringLiteral("REPORTS_MENU")},
    {QStringLiteral("MIS_MENU"), QStringLiteral("M.I.S"), QStringLiteral("REPORTS_MENU")},
    {QStringLiteral("CASUAL_MENU"), QStringLiteral("Casual Workers"), {}},
    {QStringLiteral("transfer_MENU"), QStringLiteral("Transfer"), {}},
    {QStringLiteral("PERSONNEL_MANAGEMENT_MENU"), QStringLiteral("Personal Management"), {}, true, true},
    {QStringLiteral("OBJTEST_MENU"), QStringLiteral("Objective Test"), QStringLiteral("PERSONNEL_MANAGEMENT_MENU")},
    {QStringLiteral("SYSTEM_MENU"), QStringLiteral("System"), {}},
    {QStringLiteral("SELF_HELP_MENU"), QStringLiteral("Employee Self Help"), {}},
  };
  return menus;
}

const QList<MenuItemDef>& main_menu_items()
{
  // Built once and kept to the end of the program, which keeps the pointers returned by
  // find_menu_item valid.
  static const QList<MenuItemDef> items = build_items();
  return items;
}

const MenuItemDef* find_menu_item(const QString& name)
{
  // Looks only among the items, so the name of a menu such as "PF_MENU" gives nullptr, as an
  // unknown name does. Callers must test for it.
  for (const MenuItemDef& d : main_menu_items())
    if (d.name == name)
      return &d;
  return nullptr;
}

QStringList items_disabled_while_open(const QString& window_name)
{
  // Goes from a window back to its items, the reverse of the item table, but kept by hand: a new
  // item or window does not appear here by itself. A window that several items open can list them
  // all, as the loan requisition window does with three, so that none of them offers it again
  // while it is open.
  static const QHash<QString, QStringList> items{
    {QStringLiteral("FRM_EMPLOYEE_MASTER"), {QStringLiteral("MENU_EMPLOYEE_MASTER")}},
    {QStringLiteral("FRM_EMPLOYEE_FAMILY"), {QStringLiteral("MENU_FAMILY_DETTAILS")}},
    {QStringLiteral("FRM_EMPLOYEE_QUALIFICATION"), {QStringLiteral("MENU_QUALIFICATIONS")}},
    {QStringLiteral("FRM_EMPLOYEE_CHANGE"), {QStringLiteral("MENU_SUBSEQUENT")}},
    {QStringLiteral("FRM_SALARY_STRUCTURE"), {QStringLiteral("MENU_SALARY_STRUCTURE")}},
    {QStringLiteral("FRM_SALARY_SLAB"), {QStringLiteral("MENU_SALARY_SLAB")}},
    {QStringLiteral("FRM_EMPLOYEE_ARREAR_PAYABLE"), {QStringLiteral("MENU_ARREARPAYABLE")}},
    {QStringLiteral("FRM_EMPLOYEE_MONTHLY_ENTRY"), {QStringLiteral("MENU_MONTH_ENTRY")}},
    {QStringLiteral("RPA_MONTHLY_ENTRY_CHECK_LIST"), {QStringLiteral("MENU_MONTHLY_ENTRY_CHECK_LIST")}},
    {QStringLiteral("RPA_OVER_TIME_CHECK_LIST"), {QStringLiteral("MENU_OVER_TIME_CHECK_LIST")}},
    {QStringLiteral("FRM_LEAVE_MASTER"), {QStringLiteral("MENU_LEAVE_MASTER")}},
    {QStringLiteral("FRM_EMPLOYEE_ROTATE_SHIFT"), {QStringLiteral("MENU_ROTATE_SHIFT")}},
    {QStringLiteral("FRM_EMPLOYEE_INOUT"), {QStringLiteral("MENU_EMPLOYEE_INOUT")}},
    {QStringLiteral("FRM_EMPLOYEE_ATTENDENCE"), {QStringLiteral("MENU_ATTENDENCE")}},
    {QStringLiteral("FRM_EMPLOYEE_LEAVE_REQUISITION"),
     {QStringLiteral("MENU_LEAVE_APPLICATION"), QStringLiteral("MENU_EMPLOYEE_LEAVE_APPROVAL")}},
    {QStringLiteral("FRM_CASUAL_WORKER_RECRUITMENT"),
     {QStringLiteral("MENU_LEAVE_APPLICATION"), QStringLiteral("MENU_EMPLOYEE_LEAVE_APPROVAL")}},
    {QStringLiteral("FRM_EMPLOYEE_LOAN_REQUISITION"),
     {QStringLiteral("MENU_LOAN_REQUISITION"), QStringLiteral("MENU_LOAN_APPROVAL"), QStringLiteral("MENU_LOAN_CASH_RECOVERY")}},
    {QStringLiteral("RPA_EMPLOYEE_LOAN_STATUS"), {QStringLiteral("MENU_LOAN_STATUS")}},
    {QStringLiteral("RPA_SALARY_SLIP"), {QStringLiteral("MENU_SALARY_SLIP")}},
    {QStringLiteral("RPA_SALARY_PAID_FOR_MONTH"), {QStringLiteral("MENU_PAYMENTSHEET")}},
    {QStringLiteral("FRM_TDS_CALCULATOR"), {QStringLiteral("MENU_TDS_CALCULATOR")}},
    {QStringLiteral("RPA_FORM4_AR"), {QStringLiteral("MENU_AttndcReg4")}},
    {QStringLiteral("RPA_PAYEE"), {QStringLiteral("MENU_INCOME_TAX")}},
    {QStringLiteral("RPA_PF_ANNEXURE"), {QStringLiteral("MENU_PF_ANNEXURES")}},
    {QStringLiteral("RPA_GRATUITY_RETIREMENT_REPORT"),
     {QStringLiteral("MENU_GRATUITY_REPORT"), QStringLiteral("MENU_RETIREMENT_BENIFITS")}},
    {QStringLiteral("FRM_CFY"), {QStringLiteral("MENU_CFY")}},
    {QStringLiteral("FRM_PARAMETERS"), {QStringLiteral("MENU_PARAMETERS")}},
    {QStringLiteral("FRM_SECURITY"), {QStringLiteral("MENU_SECURITY_RIGHTS")}},
  };
  // A window without an entry gives an empty list, and looking it up adds nothing to the table.
  return items.value(window_name);
}

QList<VariantChange> country_variant_changes(int company)
{
  // An empty list means that the menu stays as the tables describe it.
  if (home_country(company))
    return {};
  // The names belong to both tables: ESIREP_MENU and PF_MENU are menus, the rest are items, so
  // whoever applies the changes must look in both. An entry carries either a new caption with
  // false, or no caption with true. MENU_PF_ANNEXURES is not listed and keeps its caption under
  // the renamed menu.
  return {
    {QStringLiteral("ESIREP_MENU"), {}, true},
    {QStringLiteral("PF_MENU"), QStringLiteral("NAPSA"), false},
    {QStringLiteral("MENU_MONTHLYPFRET"), QStringLiteral("NAPSA Monthly Return"), false},
    {QStringLiteral("MENU_FORM3A"), {}, true},
    {QStringLiteral("MENU_FORM6A"), {}, true},
    {QStringLiteral("MENU_INCOME_TAX"), QStringLiteral("Payee"), false},
  };
}

// Picks the number of the background picture for a width and height. The tests run from the
// largest size down and the first that holds wins; 1920 x 1080 would pass every one of them, so
// the order decides. Both measures must fit: 1920 x 1000 is too low for 113 and 112 and gets 111,
// while 1366 x 768 gets 109.
int background_bitmap(int w, int h)
{
  if (w > 1910 && h >= 1040) return 113;
  if (w > 1670 && h >= 1010) return 112;
  if (w > 1590 && h >= 860) return 111;
  if (w > 1350 && h >= 728) return 109;
  // Three heights share this width and must stay in falling order, or the lowest would catch them
  // all: 1280 x 1024 gives 107, 1280 x 960 gives 106 and 1280 x 720 gives 105.
  if (w > 1270 && h >= 984) return 107;
  if (w > 1270 && h >= 920) return 106;
  if (w > 1270 && h >= 680) return 105;
  if (w >= 1143 && h >= 824) return 104;
  // For whole numbers this width and the next are the same limit, 1015, so only the height
  // separates them: 1024 x 740 gives 103 and 1024 x 700 gives 102.
  if (w >= 1015 && h >= 728) return 103;
  if (w > 1014 && h >= 560) return 102;
  // Whatever is left gets the smallest number, including 800 x 600, a wide but very low area such
  // as 1900 x 500, and a size of zero.
  return 101;
}
