/*
 * Holds the rules of the loan window's three modes as fixed tables and switches, without touching
 * a widget. A menu item is turned into a mode by searching the layouts, the layout then tells the
 * window how to arrange itself, and each action is checked against kRules with the user's rights
 * text. The stages of a requisition map to the groups of controls they open.
 */
#include "loans/loan_window_mode.h"

#include "common/entry_behaviour.h"

namespace {

const QStringList kEntryFrames{QStringLiteral("FRAM_ID"), QStringLiteral("DBG_DETAIL"), QStringLiteral("FRAM_BTN"),
                               QStringLiteral("FRAM_DETAILS")};

// The values from 0 up are also positions in kNoRight, so a new right needs its message at the
// same position.
enum Right { None = -1, AddRight = 0, ModifyRight = 1, DeleteRight = 2 };

struct ActionRule {
  LoanAction action;
  LoanMode mode;
  Right right;
};

// Printing is a matter of the mode only; every write needs its right.
constexpr ActionRule kRules[] = {
  {LoanAction::Add, LoanMode::Requisition, AddRight},
  {LoanAction::Edit, LoanMode::Requisition, ModifyRight},
  {LoanAction::Delete, LoanMode::Requisition, DeleteRight},
  {LoanAction::SaveNew, LoanMode::Requisition, AddRight},
  {LoanAction::SaveChange, LoanMode::Requisition, ModifyRight},
  {LoanAction::Print, LoanMode::Requisition, None},
  {LoanAction::Print, LoanMode::Approval, None},
  {LoanAction::Decide, LoanMode::Approval, ModifyRight},
  {LoanAction::SaveCash, LoanMode::Cash, AddRight},
  {LoanAction::ReprintReceipt, LoanMode::Cash, None},
};

} // namespace

LoanModeLayout loan_mode_layout(LoanMode mode)
{
  switch (mode) {
  case LoanMode::Requisition:
    return {QStringLiteral("Loan Requisition Form"), QStringLiteral("MENU_LOAN_REQUISITION"),
            QStringLiteral("Loan Requisition Form"), 10710, true, false, false, {},
            QStringLiteral("txt_Ecode")};
  case LoanMode::Approval:
    // The loan's own frames start disabled here, as does the cash frame, which is shown but
    // belongs to the other mode.
    return {QStringLiteral("Loan Approval"), QStringLiteral("MENU_LOAN_APPROVAL"), QStringLiteral("Loan Approval"),
            17175, false, true, true,
            QStringList{QStringLiteral("FRAM_CASH_RECOVERY")} + kEntryFrames, QStringLiteral("DCMB_PENDING")};
  case LoanMode::Cash:
    return {QStringLiteral("Cash Recovery"), QStringLiteral("MENU_LOAN_CASH_RECOVERY"),
            QStringLiteral("Payment / Receipts"), 17175, false, true, true,
            QStringList{QStringLiteral("FRAM_STATUS")} + kEntryFrames, QStringLiteral("DCMB_CASH")};
  }
  // Reached only by a value outside the enum; the empty layout has width 0 and no names.
  return {};
}

std::optional<LoanMode> loan_mode_of_item(const QString& menu_item)
{
  for (const LoanMode mode : {LoanMode::Requisition, LoanMode::Approval, LoanMode::Cash})
    if (loan_mode_layout(mode).menu_item == menu_item)
      return mode;
  return std::nullopt;
}

QString loan_action_refusal(LoanMode mode, LoanAction action, const QString& rights)
{
  static const QString kNoRight[] = {QStringLiteral("No Rights to Add"), QStringLiteral("No Rights to Modify"),
                                     QStringLiteral("No Rights to Delete")};
  for (const ActionRule& rule : kRules) {
    if (rule.action != action || rule.mode != mode)
      continue;
    // None has to be tested first: as -1 it is no position in kNoRight.
    if (rule.right == None || right_granted(rights, rule.right))
      return {};
    return kNoRight[rule.right];
  }
  // No rule pairs this action with the mode, so it is refused whatever the rights: Decide in cash
  // mode gives "Not available in Cash Recovery".
  return QStringLiteral("Not available in %1").arg(loan_mode_layout(mode).caption);
}

RequisitionControls requisition_controls(RequisitionStage stage)
{
  switch (stage) {
  case RequisitionStage::Waiting:
    // The values follow the struct's order: edit buttons, details, history, identity. While
    // waiting, just the identity is open, so an employee is chosen first.
    return {false, false, false, true};
  case RequisitionStage::Browsing:
    return {true, false, true, false};
  case RequisitionStage::Adding:
  case RequisitionStage::Changing:
    return {false, true, false, false};
  }
  return {};
}
