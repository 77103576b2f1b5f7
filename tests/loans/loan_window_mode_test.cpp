/*
 * Pins the rules that let one loan window serve three menu items. A menu item gives a mode, the
 * mode gives a layout of captions, frames and first focus, and the mode together with an action
 * and the user's rights gives a refusal text, empty when the action is allowed. The last test
 * covers the requisition mode alone, where a stage decides which groups of controls can be used.
 */
#include "loans/loan_window_mode.h"

#include "support/qt_printers.h"

#include <gtest/gtest.h>

namespace {

TEST(LoanWindowMode, EachMenuItemOpensItsModeArrangedAndRightedByItsOwnItem)
{
  // Approval and cash recovery both show the status and cash frames; what separates them is the
  // disabled list, where each names the other's frame. The caption the rights are looked up by can
  // differ from the window's own: Cash Recovery uses "Payment / Receipts".
  const struct {
    const char* item;
    LoanMode mode;
    const char* caption;
    const char* rights_caption;
    bool entry_buttons, status_frame, cash_frame;
    QStringList disabled;
    const char* focus;
  } cases[] = {
    {"MENU_LOAN_REQUISITION", LoanMode::Requisition, "Loan Requisition Form", "Loan Requisition Form", true, false, false,
     {}, "txt_Ecode"},
    {"MENU_LOAN_APPROVAL", LoanMode::Approval, "Loan Approval", "Loan Approval", false, true, true,
     {"FRAM_CASH_RECOVERY", "FRAM_ID", "DBG_DETAIL", "FRAM_BTN", "FRAM_DETAILS"}, "DCMB_PENDING"},
    {"MENU_LOAN_CASH_RECOVERY", LoanMode::Cash, "Cash Recovery", "Payment / Receipts", false, true, true,
     {"FRAM_STATUS", "FRAM_ID", "DBG_DETAIL", "FRAM_BTN", "FRAM_DETAILS"}, "DCMB_CASH"},
  };
  for (const auto& c : cases) {
    ASSERT_EQ(loan_mode_of_item(QString::fromLatin1(c.item)), c.mode) << c.item;
    const LoanModeLayout l = loan_mode_layout(c.mode);
    EXPECT_EQ(l.caption, QString::fromLatin1(c.caption)) << c.item;
    EXPECT_EQ(l.menu_item, QString::fromLatin1(c.item));
    EXPECT_EQ(l.rights_caption, QString::fromLatin1(c.rights_caption)) << c.item;
    EXPECT_EQ(l.entry_buttons, c.entry_buttons) << c.item;
    EXPECT_EQ(l.status_frame, c.status_frame) << c.item;
    EXPECT_EQ(l.cash_frame, c.cash_frame) << c.item;
    EXPECT_EQ(l.disabled, c.disabled) << c.item;
    EXPECT_EQ(l.first_focus, QString::fromLatin1(c.focus)) << c.item;
  }
  // The status report has its own window, so its item must yield no mode.
  EXPECT_FALSE(loan_mode_of_item(QStringLiteral("MENU_LOAN_STATUS")));
}

TEST(LoanWindowMode, EveryWriteNeedsItsRightInItsOwnMode)
{
  // Rights are flags by position: add, modify, delete. So "101" refuses Edit, and "1" alone is
  // enough for SaveCash because only the first flag is read. Printing and reprinting need no flag,
  // even with an empty string. An action foreign to the mode is refused by the mode's name, even
  // with "111".
  const struct {
    LoanMode mode;
    LoanAction action;
    const char* rights;
    const char* refusal;
  } cases[] = {
    {LoanMode::Requisition, LoanAction::Add, "100", ""},
    {LoanMode::Requisition, LoanAction::Add, "011", "No Rights to Add"},
    {LoanMode::Requisition, LoanAction::SaveNew, "011", "No Rights to Add"},
    {LoanMode::Requisition, LoanAction::Edit, "101", "No Rights to Modify"},
    {LoanMode::Requisition, LoanAction::SaveChange, "101", "No Rights to Modify"},
    {LoanMode::Requisition, LoanAction::Delete, "110", "No Rights to Delete"},
    {LoanMode::Requisition, LoanAction::Delete, "001", ""},
    {LoanMode::Requisition, LoanAction::Print, "000", ""},
    {LoanMode::Approval, LoanAction::Decide, "101", "No Rights to Modify"},
    {LoanMode::Approval, LoanAction::Decide, "010", ""},
    {LoanMode::Approval, LoanAction::Print, "", ""},
    {LoanMode::Cash, LoanAction::SaveCash, "011", "No Rights to Add"},
    {LoanMode::Cash, LoanAction::SaveCash, "1", ""},
    {LoanMode::Cash, LoanAction::ReprintReceipt, "000", ""},
    {LoanMode::Cash, LoanAction::Decide, "111", "Not available in Cash Recovery"},
    {LoanMode::Approval, LoanAction::Delete, "111", "Not available in Loan Approval"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(loan_action_refusal(c.mode, c.action, QString::fromLatin1(c.rights)), QString::fromLatin1(c.refusal))
      << static_cast<int>(c.mode) << " " << static_cast<int>(c.action) << " " << c.rights;
}

TEST(LoanWindowMode, RequisitionStagesEnableOneSideAtATime)
{
  // Details open only while adding or changing, and the history and buttons are shut then, so the
  // clerk cannot move to another request in the middle of an entry. Identity is open only while
  // waiting, which keeps the employee fixed once chosen.
  const struct {
    RequisitionStage stage;
    bool buttons, details, history, identity;
  } cases[] = {
    {RequisitionStage::Waiting, false, false, false, true},
    {RequisitionStage::Browsing, true, false, true, false},
    {RequisitionStage::Adding, false, true, false, false},
    {RequisitionStage::Changing, false, true, false, false},
  };
  for (const auto& c : cases) {
    const RequisitionControls r = requisition_controls(c.stage);
    EXPECT_EQ(r.edit_buttons, c.buttons) << static_cast<int>(c.stage);
    EXPECT_EQ(r.details, c.details) << static_cast<int>(c.stage);
    EXPECT_EQ(r.history, c.history) << static_cast<int>(c.stage);
    EXPECT_EQ(r.identity, c.identity) << static_cast<int>(c.stage);
  }
}

} // namespace
