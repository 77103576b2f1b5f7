/*
 * Lets the user pick a loan field, a pending or complete scope and, if wanted, one employee, then
 * has the loan status report written through a tool. The constructor builds the controls, hooks up
 * the checks and fills both lists; a clicked option or an accepted loan field loads the employees
 * again. The combo's names and employees_ are refilled together, because the employee check and
 * the export look the chosen name up in employees_. No employee chosen means a report on everyone
 * listed.
 */
#include "loans/windows/rpa_employee_loan_status.h"

#include "common/another_workstation.h"
#include "common/app_context.h"
#include "common/messages.h"
#include "common/windows/busy_wait.h"
#include "common/windows/entry_windows.h"
#include "loans/loan_status_report.h"
#include "loans/loan_types.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>

namespace {

const QString kCaption = QStringLiteral("Employee Loan Status");

} // namespace

RPA_EMPLOYEE_LOAN_STATUS::RPA_EMPLOYEE_LOAN_STATUS(AppContext& ctx)
  : EntryWindow(ctx, {QStringLiteral("RPA_EMPLOYEE_LOAN_STATUS"), kCaption, kCaption, {0, 0, 2700, 6735}})
{
  CMB_LOAN_TYPE = list_field(QStringLiteral("CMB_LOAN_TYPE"), {}, Field::DataList);
  DCMB_EMP = list_field(QStringLiteral("DCMB_EMP"), {}, Field::DataList);
  DCMB_EMP->setMinimumContentsLength(30);
  // The two options have the group box as their common parent, which makes Qt keep them exclusive:
  // checking one unchecks the other, so the code below can test OPT_TYPE_1 alone.
  FRAM_LS = new QGroupBox(this);
  FRAM_LS->setObjectName(QStringLiteral("FRAM_LS"));
  OPT_TYPE_0 = new QRadioButton(QStringLiteral("Pending Loan Only"), FRAM_LS);
  OPT_TYPE_0->setObjectName(QStringLiteral("OPT_TYPE_0"));
  OPT_TYPE_1 = new QRadioButton(QStringLiteral("Complete Loan History"), FRAM_LS);
  OPT_TYPE_1->setObjectName(QStringLiteral("OPT_TYPE_1"));
  install(OPT_TYPE_0, Field::Check);
  install(OPT_TYPE_1, Field::Check);
  OPT_TYPE_0->setChecked(true);
  BTN_EXCEL = button(QStringLiteral("BTN_EXCEL"), QStringLiteral("Excel"), &RPA_EMPLOYEE_LOAN_STATUS::BTN_EXCEL_Click);
  BTN_EXIT = button(QStringLiteral("BTN_EXIT"), QStringLiteral("Exit"), &EntryWindow::close_window);
  skips_checks(BTN_EXIT);

  auto* options = new QHBoxLayout(FRAM_LS);
  options->addWidget(OPT_TYPE_0);
  options->addWidget(OPT_TYPE_1);
  auto* layout = new QGridLayout(this);
  add_captioned(layout, QStringLiteral("Loan Status for"), CMB_LOAN_TYPE, 0, 0);
  layout->addWidget(label(QStringLiteral("Specific Employee"), DCMB_EMP), 1, 0);
  layout->addWidget(DCMB_EMP, 1, 1, 1, 2);
  layout->addWidget(FRAM_LS, 2, 0, 1, 3);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(BTN_EXCEL);
  buttons->addWidget(BTN_EXIT);
  layout->addLayout(buttons, 3, 0, 1, 3);
  layout->setColumnStretch(2, 1);

  check_on_leave(CMB_LOAN_TYPE, QStringLiteral("CMB_LOAN_TYPE_Validate"), [this] { return loan_field_check(); });
  check_on_leave(DCMB_EMP, QStringLiteral("DCMB_EMP_Validate"), [this] { return employee_check(); });
  // Qt emits clicked for a user's click and not for setChecked, so code that sets an option itself
  // must also refill the list.
  for (QRadioButton* o : {OPT_TYPE_0, OPT_TYPE_1})
    on(o, &QRadioButton::clicked, QStringLiteral("OPT_TYPE_Click"), [this] { FILL_LOAN_EMPLOYEE_LIST(); });
  guarded("Form_Load", [this] {
    CMB_LOAN_TYPE->addItems(status_report_fields(read_loan_types(ctx_.CS_BRIMVALETTA)));
    // The field has to be selected before the employees are loaded, since the load reads the
    // combo's current text.
    CMB_LOAN_TYPE->setCurrentIndex(0);
    FILL_LOAN_EMPLOYEE_LIST();
  });
}

void RPA_EMPLOYEE_LOAN_STATUS::FILL_LOAN_EMPLOYEE_LIST()
{
  const LoanStatusClass cls = OPT_TYPE_1->isChecked() ? LoanStatusClass::CompleteHistory : LoanStatusClass::PendingOnly;
  employees_ = loan_status_employees(ctx_, CMB_LOAN_TYPE->currentText(), cls);
  DCMB_EMP->clear();
  for (const LoanEmployee& e : employees_)
    DCMB_EMP->addItem(e.name);
  // Qt selects the first item when an empty combo is filled. Taking that back leaves the report on
  // all employees until a name is picked.
  DCMB_EMP->setCurrentIndex(-1);
}

bool RPA_EMPLOYEE_LOAN_STATUS::loan_field_check()
{
  QString text = CMB_LOAN_TYPE->currentText();
  if (!CHECK_COMBO_TEXT(CMB_LOAN_TYPE, text, false, {})) {
    SHOW_MESSAGE(ctx_, 1, QStringLiteral("Invalid Selection"));
    return false;
  }
  // The reload also clears the chosen employee, even when the loan field was left unchanged.
  FILL_LOAN_EMPLOYEE_LIST();
  return true;
}

bool RPA_EMPLOYEE_LOAN_STATUS::employee_check()
{
  const QString text = DCMB_EMP->currentText();
  // Empty text passes because it stands for all employees; other text must name someone in the
  // list last loaded.
  if (text.isEmpty() || employee_named(employees_, text))
    return true;
  SHOW_MESSAGE(ctx_, 1, no_match_message(QStringLiteral("NAME"), text));
  SHOW_MESSAGE(ctx_, 1, QStringLiteral("Invalid Employee"));
  return false;
}

void RPA_EMPLOYEE_LOAN_STATUS::BTN_EXCEL_Click()
{
  // Null when the text matches no one, which becomes an empty code in the call below. The pointer
  // leads into employees_, so it holds only until the next refill.
  const LoanEmployee* only = employee_named(employees_, DCMB_EMP->currentText());
  const LoanStatusClass cls = OPT_TYPE_1->isChecked() ? LoanStatusClass::CompleteHistory : LoanStatusClass::PendingOnly;
  // Working the report out brings each loan's recovered amount up to date, which waits for another
  // workstation writing the loan: on a connection of its own.
  const std::optional<bool> written = run_tool(ctx_, QStringLiteral("Writing the loan status report"),
                                               another_workstation_message(QStringLiteral("the loans of the report")),
                                               &loan_status_excel, CMB_LOAN_TYPE->currentText(), cls,
                                               only ? only->ecode : QString());
  // A false result is reported with the report's path; an empty one gets no message here.
  if (written && !*written)
    SHOW_MESSAGE(ctx_, 1, QStringLiteral("Report not written: %1").arg(loan_status_report_path()));
}
