// The chosen employee and the shown loan in every mode of the loan window.
#include "loans/windows/frm_employee_loan_requisition.h"

#include "common/app_context.h"
#include "common/entry_behaviour.h"
#include "common/messages.h"
#include "common/services.h"
#include "common/windows/recordset_grid.h"
#include "loans/loan_cash.h"
#include "loans/loan_recovery.h"
#include "loans/loan_requests.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

// Connects the window's boxes to their checks and moves the chosen employee's data onto the screen
// for all three modes. select_employee loads loans_ and history_, show_loan spreads the current
// grid row over the fields, and show_cash_rows lists that loan's payments and receipts. The other
// modes share shown_loan() as their way to the current loan and checked() as their way to report a
// field check. The clearing methods empty both the boxes and the lists behind them, and abort_mode
// hands over to the reset of the active mode.
void FRM_EMPLOYEE_LOAN_REQUISITION::wire_checks()
{
  check_on_leave(txt_Ecode, QStringLiteral("txt_Ecode_Validate"), [this] { return code_check(); });
  check_on_leave(DC_NAME, QStringLiteral("DC_NAME_Validate"), [this] { return name_check(); });
  check_on_leave(CMB_LOAN_TYPE, QStringLiteral("CMB_LOAN_TYPE_Validate"), [this] { return loan_type_check(); });
  check_on_leave(TXT_LOAN_REQUIRED, QStringLiteral("TXT_LOAN_REQUIRED_Validate"), [this] {
    if (leading_number(TXT_LOAN_REQUIRED->text()) > 0)
      return true;
    SHOW_MESSAGE(ctx_, 1, QStringLiteral("Amount Can not be Zero"));
    return false;
  });
  check_on_leave(TXT_REASON, QStringLiteral("TXT_REASON_Validate"), [this] {
    if (!TXT_REASON->text().trimmed().isEmpty())
      return true;
    SHOW_MESSAGE(ctx_, 1, QStringLiteral("Reason cannot be bank"));
    return false;
  });
  // Each box gets its own check, which compares it with the rest of its group, so a repeated name
  // is caught in whichever box is left.
  for (QComboBox* box : DCMB_SURETY)
    check_on_leave(box, QStringLiteral("DCMB_SURETY_Validate"),
                   [this, box] { return people_check(DCMB_SURETY, box, QStringLiteral("Cannot Repeat Sureity Name")); });
  for (QComboBox* box : DCMB_REMARK_BY)
    check_on_leave(box, QStringLiteral("DCMB_REMARK_BY_Validate"), [this, box] {
      return people_check(DCMB_REMARK_BY, box, QStringLiteral("Cannot Repeat Recomender Name"));
    });
  check_on_leave(DCMB_PENDING, QStringLiteral("DCMB_PENDING_Validate"), [this] { return pending_check(); });
  // The HR box stands alone in its list, so it can have no repeat and needs no message for one.
  check_on_leave(DCMB_HR_REMARK_BY, QStringLiteral("DCMB_HR_REMARK_BY_Validate"),
                 [this] { return people_check({DCMB_HR_REMARK_BY}, DCMB_HR_REMARK_BY, {}); });
  for (QComboBox* box : DCMB_APPROVED_BY)
    check_on_leave(box, QStringLiteral("DCMB_APPROVED_BY_Validate"),
                   [this, box] { return people_check(DCMB_APPROVED_BY, box, QStringLiteral("Cannot Repeat Approver Name")); });
  // Changing from one button to the other toggles both, so decision_defaults can run twice; it
  // reads the buttons afresh each time.
  for (QRadioButton* o : OPT_APPROVE)
    on(o, &QRadioButton::toggled, QStringLiteral("OPT_APPROVE_Click"), [this] { decision_defaults(); });
  check_on_leave(TXT_LOAN_SANCTIONED, QStringLiteral("TXT_LOAN_SANCTIONED_Validate"), [this] { return sanctioned_check(); });
  check_on_leave(TXT_INTEREST, QStringLiteral("TXT_INTEREST_Validate"), [this] { return interest_check(); });
  check_on_leave(TXT_INSTALLEMENTS, QStringLiteral("TXT_INSTALLEMENTS_Validate"), [this] { return instalments_check(); });
  check_on_leave(DTP_DEDUCT_FROM, QStringLiteral("DTP_DEDUCT_FROM_Validate"), [this] { return deduct_from_check(); });
  check_on_leave(DCMB_CASH, QStringLiteral("DCMB_CASH_Validate"), [this] { return cash_employee_check(); });
  check_on_leave(CMB_CASH, QStringLiteral("CMB_CASH_Validate"), [this] { return cash_type_check(); });
  check_on_leave(DTP_CASH, QStringLiteral("DTP_CASH_Validate"), [this] { return cash_date_check(); });
  check_on_leave(TXT_CASH[0], QStringLiteral("TXT_CASH_Validate"), [this] { return cash_amount_check(); });
  check_on_leave(TXT_CASH[1], QStringLiteral("TXT_CASH_Validate"), [this] { return cash_remarks_check(); });
  // While a request is being added, a row change must not run show_loan, which would overwrite
  // what has been typed.
  on(DBG_DETAIL, &RecordsetGrid::row_changed, QStringLiteral("DBG_DETAIL_RowColChange"), [this] {
    if (!ADD_MODE)
      show_loan();
  });
  on(DBG_CASH, &RecordsetGrid::clicked, QStringLiteral("DBG_CASH_Click"), [this] { cash_button_caption(true); });
  on(DBG_CASH, &RecordsetGrid::row_changed, QStringLiteral("DBG_CASH_RowColChange"), [this] { cash_button_caption(false); });
}

// Returns true when the action must stop, and has then already told the user why. An empty refusal
// text means the action is allowed.
bool FRM_EMPLOYEE_LOAN_REQUISITION::refused(LoanAction action)
{
  const QString refusal = loan_action_refusal(mode_, action, rights());
  if (refusal.isEmpty())
    return false;
  SHOW_MESSAGE(ctx_, 1, refusal);
  return true;
}

// An edit button shows only if both the stage and the user's right allow it; rights 0, 1 and 2
// stand for add, edit and delete. The click handlers still ask refused() for themselves.
void FRM_EMPLOYEE_LOAN_REQUISITION::requisition_stage(RequisitionStage stage)
{
  const RequisitionControls c = requisition_controls(stage);
  BTN_Add->setVisible(c.edit_buttons && right_granted(rights(), 0));
  BTN_Edit->setVisible(c.edit_buttons && right_granted(rights(), 1));
  BTN_Delete->setVisible(c.edit_buttons && right_granted(rights(), 2));
  FRAM_DETAILS->setEnabled(c.details);
  DBG_DETAIL->setEnabled(c.history);
  FRAM_ID->setEnabled(c.identity);
}

// The values are matched by position, so their order must follow the members of DocumentEmployee.
// They come from the screen and must be read before the window is cleared.
DocumentEmployee FRM_EMPLOYEE_LOAN_REQUISITION::document_employee() const
{
  return {txt_Ecode->text(),   DC_NAME->currentText(),   LBL_DESIG->text(),
          LBL_CATEGORY->text(), LBL_DEPARTMENT->text(), LBL_LOCATION->text()};
}

// The pointer returned leads into the list passed in and lasts only until that list is changed.
// Null means the user has already been told, either that the list is empty or that the name is not
// in it.
const LoanEmployee* FRM_EMPLOYEE_LOAN_REQUISITION::chosen_in(const QList<LoanEmployee>& list, QComboBox* box,
                                                              const QString& empty_message)
{
  if (list.isEmpty()) {
    SHOW_MESSAGE(ctx_, 1, empty_message);
    return nullptr;
  }
  const QString text = box->currentText();
  const LoanEmployee* e = employee_named(list, text);
  if (!e) {
    SHOW_MESSAGE(ctx_, 1, no_match_message(QStringLiteral("NAME"), text));
    SHOW_MESSAGE(ctx_, 1, QStringLiteral("Invalid Employee"));
  }
  return e;
}

// Message, replacement value and acceptance are handled apart from each other, so a check may
// correct the box and still pass, or warn without refusing.
bool FRM_EMPLOYEE_LOAN_REQUISITION::checked(const FieldCheck& check, QLineEdit* box)
{
  if (!check.message.isEmpty())
    SHOW_MESSAGE(ctx_, 1, check.message);
  if (check.value)
    box->setText(amount_text(*check.value));
  return check.accepted;
}

// The grid's row number is the index into loans_, so both must hold the same loans in the same
// order. The pointer is void once loans_ is reloaded or cleared, as select_employee and
// CLEAR_LOAN_FIELDS do; copy the loan if it is needed beyond that.
const EmployeeLoan* FRM_EMPLOYEE_LOAN_REQUISITION::shown_loan() const
{
  const int row = DBG_DETAIL->current_row();
  return row >= 0 && row < loans_.size() ? &loans_[row] : nullptr;
}

const LoanType* FRM_EMPLOYEE_LOAN_REQUISITION::type_of_code(const QString& code) const
{
  for (const LoanType& t : LOAN_TYPES)
    if (t.code == code)
      return &t;
  return nullptr;
}

// Matches the whole description exactly, so partly typed text gives null and callers must test for
// it.
const LoanType* FRM_EMPLOYEE_LOAN_REQUISITION::chosen_type() const
{
  for (const LoanType& t : LOAN_TYPES)
    if (t.description == CMB_LOAN_TYPE->currentText())
      return &t;
  return nullptr;
}

// An empty or unknown code gives an empty text, which blanks the box.
QString FRM_EMPLOYEE_LOAN_REQUISITION::person_text(const QString& ecode) const
{
  const LoanEmployee* e = ecode.isEmpty() ? nullptr : employee_coded(people_, ecode);
  return e ? e->name : QString();
}

void FRM_EMPLOYEE_LOAN_REQUISITION::select_employee(const QString& ecode)
{
  // An unknown code leaves the previous employee on screen, since nothing has been changed yet.
  const LoanEmployee* e = employee_coded(everyone_, ecode);
  if (!e) {
    if (mode_ == LoanMode::Requisition)
      focus_later(BTN_Add);
    return;
  }
  const QDate today = ctx_.clock->today();
  txt_Ecode->setText(e->ecode);
  DC_NAME->setCurrentText(e->name);
  LBL_DESIG->setText(e->edesignation);
  LBL_CATEGORY->setText(e->ecategory);
  LBL_DEPARTMENT->setText(e->edepartment);
  LBL_LOCATION->setText(e->elocation);
  LBL_BASIC->setText(basic_salary_label(basic_salary(ctx_.CS_BRIMVALETTA, ctx_.mCOMPANY_NUMBER, e->ecode, today)));
  // Showing writes nothing: the recovered amounts are the engine's, as it last deducted them.
  const bool pending_only = mode_ == LoanMode::Approval;
  // Both lists are read with the same filter because a row of the grid is looked up by number in
  // loans_. Approval mode asks for pending requests only.
  loans_ = employee_loans(ctx_, e->ecode, pending_only);
  history_ = loan_history_list(ctx_, e->ecode, pending_only);
  DBG_DETAIL->setEnabled(true);
  FRAM_ID->setEnabled(false);
  const OutstandingLabel os = outstanding_label(loan_outstanding(ctx_.CS_BRIMVALETTA, ctx_.mCOMPANY_NUMBER, e->ecode));
  LBL_OS->setText(os.text);
  QPalette palette = LBL_OS->palette();
  palette.setColor(QPalette::Window, os.owing ? Qt::red : Qt::green);
  palette.setColor(QPalette::WindowText, os.owing ? Qt::white : Qt::black);
  LBL_OS->setPalette(palette);
  DBG_DETAIL->reload();
  // Called outright so that the fields follow the new employee even if the reload reports no row
  // change.
  show_loan();
  if (mode_ == LoanMode::Requisition) {
    // Comes last because it sets DBG_DETAIL and FRAM_ID again, and the stage has the final word on
    // both.
    requisition_stage(RequisitionStage::Browsing);
    focus_later(BTN_PRINT);
  }
}

// Fills the boxes from the stored loan, so anything typed but not saved is lost. A missing or
// invalid date is shown as today.
void FRM_EMPLOYEE_LOAN_REQUISITION::show_loan()
{
  const EmployeeLoan* l = shown_loan();
  if (!l) {
    // No request is current (the employee has none, or its last was just deleted or decided): none
    // stays shown, with its cash rows, as if it could still be changed or deleted.
    LBL_LOAN_NUMBER->clear();
    clear_request_fields();
    cash_ = Recordset();
    DBG_CASH->reload();
    return;
  }
  const bool grant = l->loan_type == kGrantField;
  for (QWidget* w : std::initializer_list<QWidget*>{TXT_INTEREST, TXT_INSTALLEMENTS, DTP_DEDUCT_FROM})
    w->setEnabled(!grant);
  const double instalment = month_instalment(ctx_, l->ecode, l->loan_field);
  const QDate today = ctx_.clock->today();
  LBL_LOAN_NUMBER->setText(QString::number(l->rowpos));
  const LoanType* type = type_of_code(l->loan_type);
  // A loan type not in LOAN_TYPES leaves the box without a selection, and chosen_type() then finds
  // none.
  CMB_LOAN_TYPE->setCurrentIndex(type ? CMB_LOAN_TYPE->findText(type->description) : -1);
  DTP_LOAN_DATE->setDate(l->loan_date.isValid() ? l->loan_date : today);
  TXT_LOAN_REQUIRED->setText(amount_text(l->loan_required));
  TXT_REASON->setText(l->reason);
  const QStringList sureties = l->sureties();
  // Counts on six surety boxes and at least six entries in the loan's list, blank ones included.
  for (int i = 0; i < 6; ++i)
    DCMB_SURETY[i]->setCurrentText(person_text(sureties[i]));
  DCMB_REMARK_BY[0]->setCurrentText(person_text(l->remark1_by));
  DCMB_REMARK_BY[1]->setCurrentText(person_text(l->remark2_by));
  DCMB_HR_REMARK_BY->setCurrentText(person_text(l->hr_remark_by));
  DCMB_APPROVED_BY[0]->setCurrentText(person_text(l->approved1_by));
  DCMB_APPROVED_BY[1]->setCurrentText(person_text(l->approved2_by));
  TXT_REMARK[0]->setText(l->remark1);
  TXT_REMARK[1]->setText(l->remark2);
  TXT_HR_REMARK->setText(l->hr_remark);
  TXT_LOAN_NUMBER->setText(l->loan_number);
  for (QRadioButton* o : OPT_APPROVE) {
    // Signals are held back because a toggle would run decision_defaults and replace the stored
    // figures with proposed ones. Qt keeps one button of an exclusive group checked, so
    // exclusiveness is lifted while the marks are set. A pending loan leaves both unchecked.
    const QSignalBlocker quiet(o);
    o->setAutoExclusive(false);
    o->setChecked(same_status(l->status, o->text()) && !l->pending());
    o->setAutoExclusive(true);
  }
  DTP_APPROVAL_DATE->setDate(l->approval_date.isValid() ? l->approval_date : today);
  DTP_DEDUCT_FROM->setDate(l->start_date.isValid() ? l->start_date : today);
  TXT_LOAN_SANCTIONED->setText(amount_text(l->loan_sanctioned));
  TXT_INTEREST->setText(amount_text(l->interest_pcnt));
  TXT_INSTALLEMENTS->setText(amount_text(l->recovery_months));
  TXT_OS->setText(amount_text(l->previous_loan_amount));
  TXT_TOTAL->setText(amount_text(l->total_loan_amount));
  // The total includes what was taken over from older loans: a total of 12000 with 2000 taken over
  // shows 10000 as the current loan. A missing amount counts as 0.
  TXT_CURRENT_LOAN->setText(amount_text(l->total_loan_amount.value_or(0) - l->previous_loan_amount.value_or(0)));
  TXT_MONTHLY_INSTALLEMENT->setText(amount_text(instalment));
  TXT_LOAN_BALANCE->setText(amount_text(l->outstanding()));
  show_cash_rows();
}

// Also puts the button back to "Add", since a reprint needs a chosen row.
void FRM_EMPLOYEE_LOAN_REQUISITION::show_cash_rows()
{
  const EmployeeLoan* l = shown_loan();
  if (!l)
    return;
  cash_ = loan_cash_list(ctx_, *l);
  DBG_CASH->reload();
  // No cash row is current until one is chosen.
  DBG_CASH->select_row(-1);
  cash_reprints_ = false;
  BTN_CASH_ADD->setText(QStringLiteral("Add"));
}

// Leaves the employee's code and name in place, which BTN_Add_Click relies on; the abort handlers
// clear those themselves.
void FRM_EMPLOYEE_LOAN_REQUISITION::CLEAR_LOAN_FIELDS()
{
  CASH_MODE.clear();
  LBL_BASIC->clear();
  clear_request_fields();
  DCMB_CASH->setCurrentIndex(-1);
  // The lists are emptied before the grids reload, so a row change raised by the reload finds no
  // old loan to show.
  loans_.clear();
  history_ = Recordset();
  cash_ = Recordset();
  DBG_DETAIL->reload();
  DBG_CASH->reload();
}

void FRM_EMPLOYEE_LOAN_REQUISITION::clear_request_fields()
{
  CMB_LOAN_TYPE->setCurrentIndex(-1);
  DTP_LOAN_DATE->setDate(ctx_.clock->today());
  for (QLineEdit* box : {TXT_LOAN_REQUIRED, TXT_REASON, TXT_HR_REMARK, TXT_LOAN_NUMBER, TXT_LOAN_SANCTIONED, TXT_INTEREST,
                         TXT_INSTALLEMENTS, TXT_CURRENT_LOAN, TXT_OS, TXT_TOTAL, TXT_MONTHLY_INSTALLEMENT, TXT_LOAN_BALANCE})
    box->clear();
  for (QLineEdit* box : TXT_REMARK)
    box->clear();
  for (QComboBox* box : DCMB_SURETY + DCMB_REMARK_BY + DCMB_APPROVED_BY + QList<QComboBox*>{DCMB_HR_REMARK_BY})
    box->setCurrentIndex(-1);
  for (QRadioButton* o : OPT_APPROVE) {
    // Same handling as in show_loan: without it one button would stay checked, or
    // decision_defaults would run during the clearing.
    const QSignalBlocker quiet(o);
    o->setAutoExclusive(false);
    o->setChecked(false);
    o->setAutoExclusive(true);
  }
}

// Lets shared code such as PRINT_LOAN_SLIP end in the right reset without knowing which mode
// called it.
void FRM_EMPLOYEE_LOAN_REQUISITION::abort_mode()
{
  switch (mode_) {
  case LoanMode::Requisition: BTN_ABORT_Click(); break;
  case LoanMode::Approval: BTN_LA_ABORT_Click(); break;
  case LoanMode::Cash: BTN_CASH_ABORT_Click(); break;
  }
}
