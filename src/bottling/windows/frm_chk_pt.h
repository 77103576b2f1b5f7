#pragma once

#include "common/windows/entry_window.h"

class QDateEdit;
class QListWidget;

// "Check PT Loading": a frame of the maintenance window listing the loading slips the barcode
// terminal left in the PT folder. Enter (or a double click) on a slip checks its crates against
// the crate table; crates still in stock can be marked despatched on the despatch date.
class FRM_CHK_PT final : public EntryWindow {
  Q_OBJECT
public:
  explicit FRM_CHK_PT(AppContext& ctx);

  QListWidget* File_PT;
  QDateEdit* DTP_DespDt;
  QPushButton* BTN_PT_EXIT;

  void File_PT_DblClick();
  void BTN_PT_EXIT_Click();
};
