#pragma once

#include "common/windows/entry_window.h"

class QPushButton;

// "Transfer Machine to Module": the place for taking punches from an attendance machine. No
// machine is configured in this system, so Transfer only says so and nothing is changed.
class FRM_TRANSFERING_DATA final : public EntryWindow {
  Q_OBJECT
public:
  explicit FRM_TRANSFERING_DATA(AppContext& ctx);

  QPushButton* CMD_TRANSFER;
  QPushButton* CMD_EXIT;

  void CMD_TRANSFER_Click();
};
