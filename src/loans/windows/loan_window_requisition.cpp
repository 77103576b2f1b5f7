// The requisition mode of the loan window: requests entered, changed, deleted and printed.
#include "loans/windows/frm_employee_loan_requisition.h"

#include "common/app_context.h"
#include "common/entry_behaviour.h"
#include "common/messages.h"
#include "common/services.h"
#include "common/windows/busy_wait.h"
#include "common/windows/entry_windows.h"
#include "common/windows/recordset_grid.h"
#include "loans/loan_documents.h"
#include "loans/loan_requests.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

// Enters, changes, deletes and prints loan requests. An employee chosen by code or name goes
// through select_employee; Add and Edit then open the fields, and ADD_MODE tells BTN_UPDATE_Click
// whether to build a new request or change the shown one. Saving reloads the employee, selects the
// saved request and offers its slip, after which the active mode is reset. The people checks and
// PRINT_LOAN_SLIP also serve the approval mode.
bool FRM_EMPLOYEE_LOAN_REQUISITION::code_check()
{
  const QString code = txt_Ecode->text().trimmed();
  if (code.isEmpty())
    return true;
  if (!employee_coded(everyone_, code)) {
    SHOW_MESSAGE(ctx_, 1, QStringLiteral("Invalid Employee Code"));
    BTN_ABORT_Click();
    return false;
  }
  select_employee(code);
  return true;
}

// Unlike an empty code, an empty name fails the check, though without a message.
bool FRM_EMPLOYEE_LOAN_REQUISITION::name_check()
{
  const QString name = DC_NAME->currentText();
  if (name.isEmpty())
    return false;
  const LoanEmployee* e = employee_named(everyone_, name);
  if (!e) {
    SHOW_MESSAGE(ctx_, 1, no_match_message(QStringLiteral("NAME"), name));
    return false;
  }
  // Skips the reload when this employee's loans are already shown, which keeps the chosen row.
  // Empty loans_ forces it, as after a clearing.
  if (txt_Ecode->text() != e->ecode || loans_.isEmpty())
    select_employee(e->ecode);
  return true;
}

bool FRM_EMPLOYEE_LOAN_REQUISITION::loan_type_check()
{
  QString text = CMB_LOAN_TYPE->currentText();
  if (!CHECK_COMBO_TEXT(CMB_LOAN_TYPE, text, false, {})) {
    SHOW_MESSAGE(ctx_, 1, loan_type_refusal(LOAN_TYPES));
    return false;
  }
  // Charges and recoveries are not lent against sureties.
  const bool no_sureties = QStringLiteral("CHARGE,RECOVERY").contains(text.toUpper());
  // Set in both directions, so changing from a charge to an ordinary loan type gives the boxes
  // back.
  for (QComboBox* box : DCMB_SURETY)
    box->setEnabled(!no_sureties);
  return true;
}

// A blank box passes. The name must be in people_ and must not stand in another box of the group;
// the box itself is left out of that comparison.
bool FRM_EMPLOYEE_LOAN_REQUISITION::people_check(const QList<QComboBox*>& boxes, QComboBox* box,
                                                 const QString& repeat_message)
{
  const QString text = box->currentText();
  if (text.isEmpty())
    return true;
  if (!employee_named(people_, text)) {
    SHOW_MESSAGE(ctx_, 1, no_match_message(QStringLiteral("NAME"), text));
    SHOW_MESSAGE(ctx_, 1, QStringLiteral("Invalid Employee"));
    return false;
  }
  for (QComboBox* other : boxes)
    if (other != box && other->currentText() == text) {
      SHOW_MESSAGE(ctx_, 1, repeat_message);
      return false;
    }
  return true;
}

// Gives one code for each box in the same order, with an empty one for a blank box, so callers can
// pick by position. No result means a name was refused, the user told and the focus moved; that
// differs from a list of empty codes.
std::optional<QStringList> FRM_EMPLOYEE_LOAN_REQUISITION::people_codes(const QList<QComboBox*>& boxes)
{
  // A name that is not one of the list's is refused at the save too, not only when its box is left.
  QStringList codes;
  for (QComboBox* box : boxes) {
    const QString text = box->currentText();
    const LoanEmployee* e = text.isEmpty() ? nullptr : employee_named(people_, text);
    if (!text.isEmpty() && !e) {
      SHOW_MESSAGE(ctx_, 1, QStringLiteral("Invalid Employee"));
      box->setFocus();
      return std::nullopt;
    }
    codes << (e ? e->ecode : QString());
  }
  return codes;
}

void FRM_EMPLOYEE_LOAN_REQUISITION::BTN_Add_Click()
{
  if (refused(LoanAction::Add))
    return;
  const QString code = txt_Ecode->text();
  const QString name = DC_NAME->currentText();
  // The question whether a new request is allowed needs an employee, so it is skipped for an empty
  // code; the test further down then ends the click silently.
  const QString refusal = code.isEmpty() ? QString() : new_request_refusal(ctx_, code);
  if (!refusal.isEmpty()) {
    SHOW_MESSAGE(ctx_, 1, refusal);
    return;
  }
  if (code.isEmpty() || name.isEmpty())
    return;
  // Clearing must come before ADD_MODE is set and the first type chosen, or it would wipe that
  // choice. The employee's code stays in its box, where the save reads it.
  CLEAR_LOAN_FIELDS();
  ADD_MODE = true;
  requisition_stage(RequisitionStage::Adding);
  CMB_LOAN_TYPE->setCurrentIndex(CMB_LOAN_TYPE->count() ? 0 : -1);
  CMB_LOAN_TYPE->setFocus();
}

void FRM_EMPLOYEE_LOAN_REQUISITION::BTN_Edit_Click()
{
  const EmployeeLoan* l = shown_loan();
  if (!l || txt_Ecode->text().isEmpty() || DC_NAME->currentText().isEmpty())
    return;
  // A decided request can no longer be changed. This is judged on the loan as it was last loaded.
  if (!l->pending()) {
    SHOW_MESSAGE(ctx_, 1, QStringLiteral("Loan Status Updated. Can not make Changes"));
    return;
  }
  if (refused(LoanAction::Edit))
    return;
  ADD_MODE = false;
  requisition_stage(RequisitionStage::Changing);
  CMB_LOAN_TYPE->setFocus();
}

void FRM_EMPLOYEE_LOAN_REQUISITION::BTN_Delete_Click()
{
  const EmployeeLoan* l = shown_loan();
  if (!l || txt_Ecode->text().isEmpty() || DC_NAME->currentText().isEmpty()) {
    SHOW_MESSAGE(ctx_, 1, QStringLiteral("Inavlid Employee"));
    return;
  }
  if (!l->pending()) {
    SHOW_MESSAGE(ctx_, 1, QStringLiteral("Loan Status Updated. Can not Delete"));
    return;
  }
  if (refused(LoanAction::Delete))
    return;
  if (SHOW_MESSAGE(ctx_, 1, QStringLiteral("Delete Loan Request Dated %1 ?").arg(l->loan_date.toString(QStringLiteral("dd/MM/yyyy"))),
                   QString::number(msgbox::YesNo | msgbox::Question))
      != msgbox::Yes)
    return;
  // Asked first; the delete waits for another workstation deciding the request, on a connection
  // of its own.
  const std::optional<LoanOutcome> o = run_tool(ctx_, QStringLiteral("Deleting the loan request"),
                                                requests_held_message(), &delete_request, *l);
  if (o && !o->ok)
    SHOW_MESSAGE(ctx_, 1, o->message);
  // Reloads whatever the outcome, so the grid shows the stored requests after a refusal too.
  select_employee(txt_Ecode->text());
}

void FRM_EMPLOYEE_LOAN_REQUISITION::BTN_UPDATE_Click()
{
  const EmployeeLoan* shown = shown_loan();
  // With nothing being added and no loan shown there is nothing to save, so the window goes back
  // to its start.
  if (!ADD_MODE && !shown) {
    BTN_ABORT_Click();
    return;
  }
  if (refused(ADD_MODE ? LoanAction::SaveNew : LoanAction::SaveChange))
    return;
  const LoanType* type = chosen_type();
  const std::optional<QStringList> sureties = people_codes(DCMB_SURETY);
  // Stops at the first group with a wrong name, so that a second message does not follow.
  const std::optional<QStringList> recommenders = sureties ? people_codes(DCMB_REMARK_BY) : std::nullopt;
  if (!type || !recommenders) {
    // Wrong names were already reported by people_codes; only a missing loan type still needs its
    // message.
    if (!type) {
      SHOW_MESSAGE(ctx_, 1, loan_type_refusal(LOAN_TYPES));
      refuse(CMB_LOAN_TYPE);
    }
    return;
  }
  // A change starts from a copy of the shown loan, so the members not set below, such as its
  // rowpos, are kept.
  EmployeeLoan loan = ADD_MODE ? EmployeeLoan{} : *shown;
  loan.ecode = txt_Ecode->text();
  loan.loan_type = type->code;
  loan.loan_field = type->field;
  loan.loan_date = DTP_LOAN_DATE->date();
  loan.loan_required = leading_number(TXT_LOAN_REQUIRED->text());
  loan.reason = TXT_REASON->text();
  loan.set_sureties(*sureties);
  loan.remark1_by = recommenders->value(0);
  loan.remark2_by = recommenders->value(1);
  loan.remark1 = TXT_REMARK[0]->text();
  loan.remark2 = TXT_REMARK[1]->text();
  // The save waits for another workstation entering or deciding the employee's requests: on a
  // connection of its own, which gives back the request as saved.
  const std::optional<std::pair<LoanOutcome, EmployeeLoan>> saved = run_tool(
    ctx_, QStringLiteral("Saving the loan request"), requests_held_message(),
    [](AppContext& own, const EmployeeLoan& asked) {
      EmployeeLoan request = asked;
      const LoanOutcome o = save_request(own, request);
      return std::pair{o, request};
    },
    loan);
  if (!saved)
    return;
  const auto& [o, request] = *saved;
  // A refusal leaves the fields and ADD_MODE as they are, so the entry can be corrected and saved
  // again.
  if (!o.ok) {
    SHOW_MESSAGE(ctx_, 1, o.message);
    return;
  }
  loan = request;
  // Must be reset before a row is selected, because row changes are ignored while adding and the
  // slip is printed from the fields.
  ADD_MODE = false;
  select_employee(loan.ecode);
  // The saved request is found by the rowpos that came back with it, as its place in the reloaded
  // list is not known beforehand.
  for (int row = 0; row < loans_.size(); ++row)
    if (loans_[row].rowpos == loan.rowpos)
      DBG_DETAIL->select_row(row);
  PRINT_LOAN_SLIP(true);
}

// Serves as the reset after a print as well as the user's cancel, and also follows an unknown
// employee code.
void FRM_EMPLOYEE_LOAN_REQUISITION::BTN_ABORT_Click()
{
  ADD_MODE = false;
  CLEAR_LOAN_FIELDS();
  requisition_stage(RequisitionStage::Waiting);
  DC_NAME->setCurrentIndex(-1);
  txt_Ecode->clear();
  if (mode_ == LoanMode::Requisition && txt_Ecode->isVisible())
    focus_later(txt_Ecode);
}

void FRM_EMPLOYEE_LOAN_REQUISITION::BTN_PRINT_Click()
{
  if (shown_loan())
    PRINT_LOAN_SLIP(false);
}

// With ask false the slip is printed without a question. Most values come from the boxes, so these
// must already show the loan as it is to be printed. The pointer to the loan is not used after
// abort_mode, which empties loans_.
void FRM_EMPLOYEE_LOAN_REQUISITION::PRINT_LOAN_SLIP(bool ask)
{
  const EmployeeLoan* l = shown_loan();
  if (l && (!ask || SHOW_MESSAGE(ctx_, 1, QStringLiteral("Print Loant Slip ?"), QString::number(msgbox::YesNo)) == msgbox::Yes)) {
    SlipValues v;
    v.loan_type = CMB_LOAN_TYPE->currentText();
    v.loan_date = DTP_LOAN_DATE->date();
    v.form_number = l->rowpos;
    v.employee = document_employee();
    v.basic_label = LBL_BASIC->text();
    v.outstanding_label = LBL_OS->text();
    v.reason = l->reason;
    // An amount that was not given is passed on as an empty Value, not as 0.
    v.loan_required = l->loan_required ? Value(*l->loan_required) : Value();
    for (QComboBox* box : DCMB_SURETY)
      v.sureties << box->currentText();
    for (int i = 0; i < 2; ++i) {
      v.recommenders << DCMB_REMARK_BY[i]->currentText();
      v.remarks << TXT_REMARK[i]->text();
      v.approvers << DCMB_APPROVED_BY[i]->currentText();
    }
    v.hr_remark_by = DCMB_HR_REMARK_BY->currentText();
    v.hr_remark = TXT_HR_REMARK->text();
    v.loan_number = TXT_LOAN_NUMBER->text();
    v.approval_date = DTP_APPROVAL_DATE->date();
    v.sanctioned = TXT_LOAN_SANCTIONED->text();
    v.interest = TXT_INTEREST->text();
    v.instalments = TXT_INSTALLEMENTS->text();
    v.deduct_from = DTP_DEDUCT_FROM->date();
    v.current_loan = TXT_CURRENT_LOAN->text();
    v.previous_outstanding = TXT_OS->text();
    v.total = TXT_TOTAL->text();
    v.status = l->status;
    const QString caption = windowTitle();
    printer_.print(loan_slip_page(ctx_, caption, v, earlier_loans(ctx_, v.employee.ecode, l->loan_date)), loan_slip_path(caption));
  }
  // Runs whether or not the slip was wanted, so answering No also ends the work on this employee.
  abort_mode();
}
