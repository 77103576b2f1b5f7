#pragma once

#include "attendance/shift_rotation.h"
#include "common/windows/entry_window.h"

#include <QList>

class QPushButton;
class QTableWidget;

// "Rotate Shift": the employees on a rotating shift, each ticked to swap day and night; the duty
// sheet of the rotating employees per department and location.
class FRM_EMPLOYEE_ROTATE_SHIFT final : public EntryWindow {
  Q_OBJECT
public:
  explicit FRM_EMPLOYEE_ROTATE_SHIFT(AppContext& ctx);

  QTableWidget* LSV_SHIFT;
  QPushButton* BTN_ROTATE;
  QPushButton* BTN_PRINT;
  QPushButton* BTN_EXIT;

  void BTN_ROTATE_Click();
  void BTN_PRINT_Click();

private:
  QDate today();

  QList<RotatingEmployee> listed_;
  Qt::SortOrder order_ = Qt::AscendingOrder;
};
