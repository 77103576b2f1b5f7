#pragma once

#include "attendance/attendance_employees.h"
#include "attendance/marking_rules.h"
#include "common/windows/entry_window.h"
#include "payroll/leave_definition.h"

#include <QList>

class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;

// "Employee Attencence": one employee's attendance for the work month. The leave list shows the
// company's leave types with the employee's balances and three commands, the day list every day of
// the month; a leave marks a range of days (whole or half), "Un-Mark Leave" turns them back into
// loss of pay, and a time code books the in and out times of a day.
class FRM_EMPLOYEE_ATTENDENCE final : public EntryWindow {
  Q_OBJECT
public:
  explicit FRM_EMPLOYEE_ATTENDENCE(AppContext& ctx);

  QLabel* LBL_HD;
  QGroupBox* FRAM_EMP;
  QLineEdit* TXT_ECODE;
  QComboBox* DC_NAME;
  QLabel* LBL_Design;
  QLabel* LBL_DEPT;
  QLabel* IMG_EMP;
  QTableWidget* LSV_LEAVE;
  QTableWidget* LSV_DAY;
  QGroupBox* FRAM_LEAVE;
  QDateEdit* DTP_LEAVE;
  QDateEdit* DTP_TO;
  QGroupBox* FRAM_HALF;
  QList<QRadioButton*> opt_Full;
  QPushButton* BTN_LEAVE;
  QPushButton* BTN_CANCEL_LEAVE;
  QGroupBox* FRAM_TIME;
  QDateEdit* DTP_TIME;
  QLineEdit* MTXT_INTIME;
  QLineEdit* MTXT_OUTTIME;
  QPushButton* BTN_TIME;
  QPushButton* BTN_CANCEL_TIME;

  // The leave-list row of a code (or a command's caption), -1 when not listed.
  int leave_row(const QString& code) const;
  // Acts on the leave-list row as Enter does.
  void choose_leave_row(int row);
  void BTN_LEAVE_Click();
  void BTN_CANCEL_LEAVE_Click();
  void BTN_TIME_Click();

protected:
  void keyPressEvent(QKeyEvent* event) override;

private:
  void build();
  void lay_out();
  bool TXT_ECODE_Validate();
  bool DC_NAME_Validate();
  void show_employee(const ListedEmployee& e);
  void SHOW_EMPLOYEE_ATTENDANCE();
  void FILL_DAY_LIST();
  void SHOW_LEAVE_BALANCE(const LeaveDefinition& type);
  void CLEAR_ATTENDANCE_EMPLOYEE();
  void start_marking(const LeaveChoice& choice);
  void start_time_booking();
  void fill_times_of(const QDate& day);
  void browse_lists();
  QDate today();

  QList<ListedEmployee> employees_;
  const ListedEmployee* shown_ = nullptr;
  QList<LeaveChoice> choices_;    // per leave-list row
  QList<bool> time_codes_;        // per leave-list row
  int chosen_ = -1;
  bool extra_allowed_ = false;
};
