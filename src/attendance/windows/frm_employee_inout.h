/*
 * Declares a window that alternates between picking an employee and entering times: show_employee
 * moves it forward and CLEAR_QUICK_ATTENDANCE moves it back.
 */
#pragma once

#include "attendance/attendance_employees.h"
#include "common/windows/entry_window.h"

#include <QList>

class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

// "Quick Attendence": an employee's arrival and departure of today, booked as a worked day.
class FRM_EMPLOYEE_INOUT final : public EntryWindow {
  Q_OBJECT
public:
  explicit FRM_EMPLOYEE_INOUT(AppContext& ctx);

  QLabel* LBL_HD;
  QGroupBox* FRAM_EMP;
  QLineEdit* TXT_ECODE;
  QComboBox* DC_NAME;
  QLabel* LBL_DESIGNATION;
  QLabel* LBL_DEPARTMENT;
  QLabel* LBL_CATEGORY;
  QLabel* IMG_EMP;
  QGroupBox* FRAM_TIME;
  QDateEdit* DTP_TIME;
  QLineEdit* MTXT_INTIME;
  QLineEdit* MTXT_OUTTIME;
  QPushButton* BTN_TIME;
  QPushButton* BTN_CANCEL_TIME;

  void BTN_TIME_Click();
  void BTN_CANCEL_TIME_Click();

protected:
  void keyPressEvent(QKeyEvent* event) override;

private:
  void build();
  void lay_out();
  bool TXT_ECODE_Validate();
  bool DC_NAME_Validate();
  void show_employee(const ListedEmployee& e);
  // Shared way back to the picking state, used at start, on cancel and after a booking.
  void CLEAR_QUICK_ATTENDANCE();

  QList<ListedEmployee> employees_;
  // Null while nobody is picked; BTN_TIME_Click then returns without booking.
  const ListedEmployee* shown_ = nullptr;
};
