#pragma once

#include "attendance/attendance_employees.h"
#include "attendance/windows/employee_pick_window.h"

class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

// "Quick Attendence": an employee's arrival and departure of today, booked as a worked day.
class FRM_EMPLOYEE_INOUT final : public EmployeePickWindow {
  Q_OBJECT
public:
  explicit FRM_EMPLOYEE_INOUT(AppContext& ctx);

  QLabel* LBL_HD;
  QLabel* LBL_DESIGNATION;
  QLabel* LBL_DEPARTMENT;
  QLabel* LBL_CATEGORY;
  QGroupBox* FRAM_TIME;
  QDateEdit* DTP_TIME;
  QLineEdit* MTXT_INTIME;
  QLineEdit* MTXT_OUTTIME;
  QPushButton* BTN_TIME;
  QPushButton* BTN_CANCEL_TIME;

  void BTN_TIME_Click();
  void BTN_CANCEL_TIME_Click();

private:
  void build();
  void lay_out();
  void show_employee(const ListedEmployee& e);
  void CLEAR_QUICK_ATTENDANCE();};
