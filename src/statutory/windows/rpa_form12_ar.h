#pragma once

#include "statutory/windows/form12_selection_window.h"

// "ATTENDANCE REGISTER FORM12": the month's register of adult workers as printer text.
class RPA_FORM12_AR final : public AttendanceRegisterWindow {
  Q_OBJECT
public:
  explicit RPA_FORM12_AR(AppContext& ctx);

private:
  void CMD_VIEW_Click() override;
};
