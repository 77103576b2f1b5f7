#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// The loan window serves a loan's whole life in three modes, one at a time, chosen by the menu
// item that opens it. The mode decides the window's arrangement, whose rights apply and what each
// action may do; the caption only shows it.

enum class LoanMode { Requisition, Approval, Cash };

// How the window stands in a mode (its width in twips, as designed).
struct LoanModeLayout {
  QString caption;            // window caption, also the name of its printed files
  QString menu_item;          // the item that opens it in this mode
  QString rights_caption;     // the menu caption whose rights apply
  int width = 0;
  bool entry_buttons = false; // FRAM_BTN, BTN_UPDATE and BTN_ABORT
  bool status_frame = false;  // FRAM_STATUS shown
  bool cash_frame = false;    // FRAM_CASH_RECOVERY shown
  QStringList disabled;       // controls disabled when the window opens
  QString first_focus;        // the control that takes the focus
};

LoanModeLayout loan_mode_layout(LoanMode mode);

// The mode a main-menu item opens the window in; none for any other item.
std::optional<LoanMode> loan_mode_of_item(const QString& menu_item);

// What the user does in the window. Each action that writes needs one of the three rights of the
// mode's menu item and belongs to one mode; printing needs none.
enum class LoanAction { Add, Edit, Delete, SaveNew, SaveChange, Print, Decide, SaveCash, ReprintReceipt };

// Why an action is refused: an empty text when it is allowed.
QString loan_action_refusal(LoanMode mode, LoanAction action, const QString& rights);

// The stages of the requisition mode and what each allows.
enum class RequisitionStage { Waiting, Browsing, Adding, Changing };
struct RequisitionControls {
  bool edit_buttons;   // Add, Edit and Delete shown (each by its right)
  bool details;        // FRAM_DETAILS enabled
  bool history;        // DBG_DETAIL enabled
  bool identity;       // FRAM_ID enabled
};
RequisitionControls requisition_controls(RequisitionStage stage);
