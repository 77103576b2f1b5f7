#pragma once

#include "statutory/windows/form12_selection_window.h"

// "Attandence Register": the month's Form 4 register of adult workers as a workbook.
class RPA_FORM4_AR final : public AttendanceRegisterWindow {
  Q_OBJECT
public:
  explicit RPA_FORM4_AR(AppContext& ctx);

private:
  void CMD_VIEW_Click() override;
};
