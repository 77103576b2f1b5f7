// The cash mode of the loan window: payments and receipts of a sanctioned loan.
#include "loans/windows/frm_employee_loan_requisition.h"

#include "common/another_workstation.h"
#include "common/app_context.h"
#include "common/messages.h"
#include "common/services.h"
#include "common/windows/busy_wait.h"
#include "common/windows/entry_windows.h"
#include "common/windows/recordset_grid.h"
#include "loans/loan_cash.h"
#include "loans/loan_documents.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

// Records payments and receipts against the loan shown and prints their receipts.
// cash_employee_check picks the employee, BTN_CASH_ADD_Click either opens the entry frame or
// reprints the chosen row, and BTN_CASH_SAVE_Click saves the entry and selects its row for
// printing. CASH_MODE and cash_reprints_ decide between adding and reprinting. Printing ends in
// BTN_CASH_ABORT_Click, which clears the window, so pointers from shown_loan() must not be used
// after it.
bool FRM_EMPLOYEE_LOAN_REQUISITION::cash_employee_check()
{
  const LoanEmployee* e = chosen_in(outstanding_, DCMB_CASH, QStringLiteral("No Loans Pending"));
  if (!e)
    return false;
  BTN_CASH_ADD->setEnabled(true);
  // The name is taken before select_employee runs and written back after it, so the box ends with
  // the list's own text for the employee.
  const QString text = e->name;
  select_employee(e->ecode);
  DCMB_CASH->setCurrentText(text);
  focus_later(BTN_CASH_ABORT);
  return true;
}

// A reprint needs both a current row and mode R, which a click sets. Moving to a row by keyboard
// with CASH_MODE empty leaves "Add"; a click on that row turns it into "Re-Print Receipt", and
// later row moves keep it so.
void FRM_EMPLOYEE_LOAN_REQUISITION::cash_button_caption(bool clicked)
{
  if (clicked)
    CASH_MODE = QStringLiteral("R");
  const bool current = DBG_CASH->current_row() >= 0;
  cash_reprints_ = current && CASH_MODE == QLatin1String("R");
  BTN_CASH_ADD->setText(cash_reprints_ ? QStringLiteral("Re-Print Receipt") : QStringLiteral("Add"));
}

void FRM_EMPLOYEE_LOAN_REQUISITION::BTN_CASH_ADD_Click()
{
  // What the button does is kept apart from its caption, which carries the Alt letter given to it.
  if (cash_reprints_) {
    CASH_MODE = QStringLiteral("R");
    PRINT_LOAN_RECEIPT();
    return;
  }
  if (!shown_loan())
    return;
  CASH_MODE = QStringLiteral("A");
  // With the grids and the employee box off, the shown loan cannot be changed from them while its
  // entry is being typed.
  for (QWidget* w : std::initializer_list<QWidget*>{DBG_DETAIL, DCMB_CASH, DBG_CASH, BTN_CASH_ADD})
    w->setEnabled(false);
  FRAM_CASH_DATA->show();
  DTP_CASH->setDate(ctx_.clock->today());
  TXT_CASH[0]->clear();
  TXT_CASH[1]->clear();
  CMB_CASH->setCurrentIndex(0);
  CMB_CASH->setFocus();
}

bool FRM_EMPLOYEE_LOAN_REQUISITION::cash_type_check()
{
  QString text = CMB_CASH->currentText();
  if (CHECK_COMBO_TEXT(CMB_CASH, text, false, {}))
    return true;
  SHOW_MESSAGE(ctx_, 1, QStringLiteral("Invalid Selection"));
  return false;
}

bool FRM_EMPLOYEE_LOAN_REQUISITION::cash_date_check()
{
  const FieldCheck c = check_cash_date(DTP_CASH->date(), DTP_APPROVAL_DATE->date());
  if (!c.accepted)
    SHOW_MESSAGE(ctx_, 1, c.message);
  return c.accepted;
}

// A payment is measured against what was already paid out and the sanctioned amount on screen, a
// receipt against the loan's balance. With no loan shown there is nothing to measure, and the
// check passes.
bool FRM_EMPLOYEE_LOAN_REQUISITION::cash_amount_check()
{
  const EmployeeLoan* l = shown_loan();
  if (!l)
    return true;
  const double amount = leading_number(TXT_CASH[0]->text());
  const FieldCheck c = CMB_CASH->currentText() == loan_cash_type::Payment
                         ? check_payment(amount, loan_payments(ctx_, *l), leading_number(TXT_LOAN_SANCTIONED->text()))
                         : check_receipt(amount, loan_balance(ctx_, *l));
  return checked(c, TXT_CASH[0]);
}

bool FRM_EMPLOYEE_LOAN_REQUISITION::cash_remarks_check()
{
  if (!TXT_CASH[1]->text().trimmed().isEmpty())
    return true;
  SHOW_MESSAGE(ctx_, 1, QStringLiteral("Remarks Compulsary"));
  return false;
}

void FRM_EMPLOYEE_LOAN_REQUISITION::BTN_CASH_SAVE_Click()
{
  const EmployeeLoan* l = shown_loan();
  if (!l || refused(LoanAction::SaveCash))
    return;
  const CashEntry entry{CMB_CASH->currentText(), DTP_CASH->date(), leading_number(TXT_CASH[0]->text()), TXT_CASH[1]->text()};
  // The save checks the balance under the lock a month's preparation deducts under: it may wait
  // for another workstation's salary run, on a connection of its own. Nothing saved, the entry
  // stays to be saved again.
  const std::optional<CashOutcome> saved = run_tool(
    ctx_, QStringLiteral("Saving the %1").arg(entry.type),
    another_workstation_message(QStringLiteral("this employee's loans (a salary run of the month, or another payment or "
                                               "receipt)")),
    &save_loan_cash, *l, entry);
  // With no result the frame and its boxes stay as they are.
  if (!saved)
    return;
  const CashOutcome& o = *saved;
  if (!o.ok) {
    SHOW_MESSAGE(ctx_, 1, o.message);
    // An amount beyond what the loan allows is cut, and the entry waits for another save.
    if (o.cut_to) {
      TXT_CASH[0]->setText(amount_text(*o.cut_to));
      TXT_CASH[0]->setFocus();
      return;
    }
    // A refusal without a reduced amount cannot be mended in the entry, so the entry is given up.
    BTN_CASH_ABORT_Click();
    return;
  }
  FRAM_CASH_DATA->hide();
  show_cash_rows();
  // show_cash_rows leaves no row current and the receipt is printed from the current row, so the
  // new entry must be selected first. This counts on it being the last in the list.
  DBG_CASH->select_row(DBG_CASH->row_count() - 1);
  CASH_MODE = QStringLiteral("A");
  PRINT_LOAN_RECEIPT();
}

// BTN_CASH_ADD is not among the controls turned on again: after an entry it stays off until
// cash_employee_check accepts an employee.
void FRM_EMPLOYEE_LOAN_REQUISITION::BTN_CASH_ABORT_Click()
{
  FRAM_CASH_DATA->hide();
  for (QWidget* w : std::initializer_list<QWidget*>{DBG_DETAIL, DCMB_CASH, DBG_CASH})
    w->setEnabled(true);
  CLEAR_LOAN_FIELDS();
  DC_NAME->setCurrentIndex(-1);
  txt_Ecode->clear();
  if (mode_ == LoanMode::Cash)
    focus_later(DCMB_CASH);
}

// Clears the window at the end even when no receipt was printed.
void FRM_EMPLOYEE_LOAN_REQUISITION::PRINT_LOAN_RECEIPT()
{
  const EmployeeLoan* l = shown_loan();
  const int row = DBG_CASH->current_row();
  if (l && row >= 0) {
    const QList<LoanCash> rows = loan_cash_rows(ctx_, *l);
    const int rowpos = static_cast<int>(DBG_CASH->value(row, QStringLiteral("rowpos")).toInt());
    for (const LoanCash& cash : rows) {
      // The cash row is found by its rowpos, not by its place in the grid, so the two lists need
      // not share an order.
      if (cash.rowpos != rowpos)
        continue;
      ReceiptValues v;
      v.cash = cash;
      v.loan_field = l->loan_field;
      v.loan_type = l->loan_type;
      v.loan_sanctioned = l->loan_sanctioned ? Value(*l->loan_sanctioned) : Value();
      v.employee = document_employee();
      v.loan_number = TXT_LOAN_NUMBER->text();
      // What the loan owed just before this receipt, the same whenever the receipt is printed.
      v.outstanding_before = outstanding_before(ctx_, *l, cash);
      const QString caption = windowTitle();
      printer_.print(loan_receipt_page(ctx_, caption, v), loan_receipt_path(caption, cash.type));
    }
  }
  BTN_CASH_ABORT_Click();
}
