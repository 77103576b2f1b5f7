#pragma once

#include "attendance/attendance_employees.h"
#include "attendance/leave_requisition.h"
#include "attendance/windows/employee_pick_window.h"

#include <QList>

class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;

// Leave applications in two modes, chosen by the caption the menu gives the window: "Leave
// Application Form" lets an employee apply and prints the slip of each save; "Employee Leave
// Approval" works through the pending applications, approving an allowed range of days into the
// day attendance record or refusing.
class FRM_EMPLOYEE_LEAVE_REQUISITION final : public EmployeePickWindow {
  Q_OBJECT
public:
  explicit FRM_EMPLOYEE_LEAVE_REQUISITION(AppContext& ctx);

  bool approval_mode() const;

  QLabel* LBL_HD;
  QLineEdit* TXT_APL_NO;
  QLabel* LBL_DESIGNATION;
  QLabel* LBL_DEPARTMENT;
  QLabel* LBL_CATEGORY;
  QLabel* LBL_STATUS;
  QGroupBox* FRAM_TIME;
  QComboBox* CMB_LTYPE;
  QList<QDateEdit*> DTP_DT;
  QLineEdit* TXT_REASON;
  QPushButton* BTN_SAVE;
  QPushButton* BTN_CANCEL_TIME;
  QGroupBox* FRAM_PENDING;
  QTableWidget* DBG_PENDING;
  QPushButton* BTN_REFRESH;
  QPushButton* BTN_EXIT;
  QGroupBox* FRAM_APPROVE;
  QList<QRadioButton*> OPT_YN;
  QList<QDateEdit*> DTP_ALL_DT;
  QLineEdit* TXT_REMARKS;

  void BTN_SAVE_Click();
  void BTN_CANCEL_TIME_Click();
  void BTN_REFRESH_Click();
  // Double click or Enter on the pending list: the application is taken up for a decision.
  void take_up(int row);
  // Leaving the remarks records the decision.
  void record_decision();

protected:
  void changeEvent(QEvent* event) override;

private:
  void build();
  void lay_out();
  void apply_mode();
  bool TXT_APL_NO_Validate();
  bool CMB_LTYPE_Validate();
  bool TXT_REASON_Validate();
  void CLEAR_APPLICATION();
  void SHOW_APPLICANT(const ListedEmployee& e);
  void open_application(int number);
  void LOAD_PENDING_APPLICATION(int row);
  void print_leave_slip_of(const LeaveApplication& a);

  QList<LeaveDefinition> types_;
  QList<PendingApplication> pending_;
};
