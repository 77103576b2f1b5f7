#pragma once

#include "common/windows/entry_window.h"

#include <QList>

// "EPF ANNEXURES": one button per provident fund portal file of the work month.
class RPA_PF_ANNEXURE final : public EntryWindow {
  Q_OBJECT
public:
  explicit RPA_PF_ANNEXURE(AppContext& ctx);

  QList<QPushButton*> kind_buttons; // BTN_EMP_DATA ... BTN_ANX_III, in the order of the kinds
  QPushButton* BTN_EXIT;

private:
  void write_kind(int index);
};
