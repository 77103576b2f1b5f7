#pragma once

#include "common/windows/entry_window.h"

class QDateEdit;
class QLabel;
class QListWidget;

// "Check PT Loading": a frame of the maintenance window listing the loading slips the barcode
// terminal left in the PT folder. Check (or Enter, or a double click, on a slip) checks its crates
// against the crate table; crates still in stock can be marked despatched on the despatch date.
// What the check found about every line of the slip is listed beside it.
class FRM_CHK_PT final : public EntryWindow {
  Q_OBJECT
public:
  explicit FRM_CHK_PT(AppContext& ctx);

  QListWidget* File_PT;
  QDateEdit* DTP_DespDt;
  QListWidget* LST_PT_FOUND;  // what the last check found, a line of the slip an item
  QLabel* LBL_PT_FOUND;       // its caption: the slip it is about
  QLabel* LBL_PT_REPORT;      // where the list was written
  QPushButton* BTN_PT_CHECK;
  QPushButton* BTN_PT_EXIT;

  void File_PT_DblClick();
  void BTN_PT_EXIT_Click();
};
