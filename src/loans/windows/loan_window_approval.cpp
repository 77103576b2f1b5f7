// The approval mode of the loan window: pending requests decided and sanctioned.
#include "loans/windows/frm_employee_loan_requisition.h"

#include "common/app_context.h"
#include "common/messages.h"
#include "common/services.h"
#include "common/windows/busy_wait.h"
#include "loans/loan_requests.h"
#include "loans/loan_sanction.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

// Takes one employee from the pending list to a saved loan decision. pending_check shows the
// waiting request, a decision button fills in the proposed figures, and the checks on single boxes
// end in CALC_LOAN_SANCTION, which works out the dependent figures from what the boxes hold.
// BTN_LA_SAVE_Click gathers the boxes into a LoanDecision, saves it and prints the slip. Printing
// ends in BTN_LA_ABORT_Click, which empties the window and rereads pending_ for the next employee.
bool FRM_EMPLOYEE_LOAN_REQUISITION::pending_check()
{
  const LoanEmployee* e = chosen_in(pending_, DCMB_PENDING, QStringLiteral("No Loan Approval Pending"));
  if (!e)
    return false;
  FRAM_APPROVAL->setEnabled(true);
  BTN_LA_SAVE->setEnabled(true);
  FRAM_SANCTIONED->setEnabled(false);
  select_employee(e->ecode);
  focus_later(OPT_APPROVE[0]);
  return true;
}

// Works from the state of OPT_APPROVE[0] alone, so any state other than approved disables the
// sanction frame and sets number and amount to 0. The amount first proposed is the full amount
// asked for.
void FRM_EMPLOYEE_LOAN_REQUISITION::decision_defaults()
{
  const EmployeeLoan* l = shown_loan();
  if (!l || mode_ != LoanMode::Approval)
    return;
  if (OPT_APPROVE[0]->isChecked()) {
    TXT_LOAN_NUMBER->setText(QString::number(l->rowpos));
    TXT_LOAN_SANCTIONED->setText(amount_text(l->loan_required));
    // A request still pending is dated today, while one already decided keeps the date of its
    // decision.
    DTP_APPROVAL_DATE->setDate(l->pending() ? ctx_.clock->today() : l->approval_date);
    FRAM_SANCTIONED->setEnabled(true);
    CALC_LOAN_SANCTION();
  } else {
    FRAM_SANCTIONED->setEnabled(false);
    TXT_LOAN_NUMBER->setText(QStringLiteral("0"));
    TXT_LOAN_SANCTIONED->setText(QStringLiteral("0"));
  }
}

// A missing required amount counts as 0 in the check. The figures are worked out again even after
// a refusal, because checked() may have put another amount in the box.
bool FRM_EMPLOYEE_LOAN_REQUISITION::sanctioned_check()
{
  const EmployeeLoan* l = shown_loan();
  const bool ok = checked(
    check_sanctioned(leading_number(TXT_LOAN_SANCTIONED->text()), l ? l->loan_required.value_or(0) : 0),
    TXT_LOAN_SANCTIONED);
  CALC_LOAN_SANCTION();
  return ok;
}

bool FRM_EMPLOYEE_LOAN_REQUISITION::interest_check()
{
  if (!checked(check_interest(leading_number(TXT_INTEREST->text())), TXT_INTEREST))
    return false;
  CALC_LOAN_SANCTION();
  return true;
}

bool FRM_EMPLOYEE_LOAN_REQUISITION::instalments_check()
{
  if (!checked(check_instalments(leading_number(TXT_INSTALLEMENTS->text())), TXT_INSTALLEMENTS))
    return false;
  CALC_LOAN_SANCTION();
  return true;
}

// A refusal must carry a replacement date, since c.date is read without a test. The box then holds
// that date, but the check still fails.
bool FRM_EMPLOYEE_LOAN_REQUISITION::deduct_from_check()
{
  const FieldCheck c = check_deduct_from(DTP_DEDUCT_FROM->date(), DTP_APPROVAL_DATE->date(), ctx_.clock->today());
  if (c.accepted) {
    // What is taken over from the older loans is what they owe when this one starts deducting.
    CALC_LOAN_SANCTION();
    return true;
  }
  DTP_DEDUCT_FROM->setDate(*c.date);
  SHOW_MESSAGE(ctx_, 1, c.message);
  return false;
}

// Reads its input from the boxes, so a caller has to put corrected values there first. Interest
// and instalments are both input and output: the figures that come back overwrite what was typed.
// Without a known loan type nothing is changed.
void FRM_EMPLOYEE_LOAN_REQUISITION::CALC_LOAN_SANCTION()
{
  const LoanType* type = chosen_type();
  if (!type)
    return;
  // The older debt depends on the deduction date, so a change of that date alone changes the
  // total.
  const double previous = previous_outstanding(ctx_, txt_Ecode->text(), *type, DTP_DEDUCT_FROM->date());
  const SanctionFigures f =
    sanction_figures({leading_number(TXT_LOAN_SANCTIONED->text()), leading_number(TXT_INTEREST->text()),
                      leading_number(TXT_INSTALLEMENTS->text()), previous, type->field == kGrantField});
  TXT_OS->setText(amount_text(previous));
  TXT_INTEREST->setText(amount_text(f.interest));
  TXT_INSTALLEMENTS->setText(amount_text(f.instalments));
  TXT_CURRENT_LOAN->setText(amount_text(f.current_loan));
  TXT_TOTAL->setText(amount_text(f.total));
  TXT_MONTHLY_INSTALLEMENT->setText(amount_text(f.monthly));
  if (type->field == kGrantField)
    TXT_LOAN_BALANCE->setText(QStringLiteral("0"));
}

void FRM_EMPLOYEE_LOAN_REQUISITION::BTN_LA_SAVE_Click()
{
  const EmployeeLoan* shown = shown_loan();
  const LoanType* type = chosen_type();
  if (!shown || !type || refused(LoanAction::Decide))
    return;
  EmployeeLoan loan = *shown;
  // Neither button is set when a pending request is shown, so the user has to choose one before
  // anything is saved.
  if (!OPT_APPROVE[0]->isChecked() && !OPT_APPROVE[1]->isChecked()) {
    SHOW_MESSAGE(ctx_, 1, QStringLiteral("Invalid Selection"));
    return;
  }
  const std::optional<QStringList> hr = people_codes({DCMB_HR_REMARK_BY});
  // The approvers are looked up only once the HR name has passed, so one wrong name gives one
  // message and one focus change.
  const std::optional<QStringList> approvers = hr ? people_codes(DCMB_APPROVED_BY) : std::nullopt;
  if (!approvers)
    return;
  // Codes are compared, not names. Two blank approvers pass, as does a second approver without a
  // first.
  if (!approvers->value(0).isEmpty() && approvers->value(0) == approvers->value(1)) {
    SHOW_MESSAGE(ctx_, 1, QStringLiteral("Cannot Repeat Approver Name"));
    return;
  }
  LoanDecision d;
  d.approve = OPT_APPROVE[0]->isChecked();
  d.hr_remark_by = hr->value(0);
  d.hr_remark = TXT_HR_REMARK->text();
  d.approval_date = DTP_APPROVAL_DATE->date();
  d.approved1_by = approvers->value(0);
  d.approved2_by = approvers->value(1);
  d.sanctioned = leading_number(TXT_LOAN_SANCTIONED->text());
  d.interest = leading_number(TXT_INTEREST->text());
  d.instalments = leading_number(TXT_INSTALLEMENTS->text());
  d.start_date = DTP_DEDUCT_FROM->date();
  // The decision waits for another workstation entering or deciding the employee's requests: on a
  // connection of its own, which gives back the request as decided.
  const std::optional<std::pair<LoanOutcome, EmployeeLoan>> decided = run_tool(
    ctx_, QStringLiteral("Saving the decision"), requests_held_message(),
    [](AppContext& own, const EmployeeLoan& asked, const LoanType& kind, const LoanDecision& decision) {
      EmployeeLoan request = asked;
      const LoanOutcome o = decide_request(own, request, kind, decision);
      return std::pair{o, request};
    },
    loan, *type, d);
  if (!decided)
    return;
  const LoanOutcome& o = decided->first;
  if (!o.ok) {
    SHOW_MESSAGE(ctx_, 1, o.message);
    // A refused decision drops the entry and rereads the pending list, whereas a run without a
    // result, just above, leaves the boxes as typed.
    BTN_LA_ABORT_Click();
    return;
  }
  loan = decided->second;
  // The slip shows the decision as saved.
  TXT_LOAN_NUMBER->setText(loan.loan_number);
  // PRINT_LOAN_SLIP takes these values from the boxes, so they must be filled before it is called.
  TXT_OS->setText(amount_text(loan.previous_loan_amount));
  TXT_TOTAL->setText(amount_text(loan.total_loan_amount));
  PRINT_LOAN_SLIP(true);
}

void FRM_EMPLOYEE_LOAN_REQUISITION::BTN_LA_ABORT_Click()
{
  ADD_MODE = false;
  pending_ = read_loan_employees(ctx_.CS_BRIMVALETTA, ctx_.mCOMPANY_NUMBER, ctx_.clock->today(),
                                 LoanEmployeeList::PendingRequests);
  DCMB_PENDING->clear();
  for (const LoanEmployee& e : pending_)
    DCMB_PENDING->addItem(e.name);
  // Clears loans_ as well, so shown_loan() gives null until another employee is chosen.
  CLEAR_LOAN_FIELDS();
  FRAM_APPROVAL->setEnabled(false);
  FRAM_SANCTIONED->setEnabled(false);
  DC_NAME->setCurrentIndex(-1);
  txt_Ecode->clear();
  DCMB_PENDING->setCurrentIndex(-1);
  if (mode_ == LoanMode::Approval)
    focus_later(DCMB_PENDING);
}
