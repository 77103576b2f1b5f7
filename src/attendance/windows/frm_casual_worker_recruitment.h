#pragma once

#include "attendance/attendance_employees.h"
#include "attendance/leave_requisition.h"
#include "common/windows/entry_window.h"

#include <QList>

class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

// "Casual Worker Recruitment": the pending applications, and for the one taken up a casual
// worker's daily wage and appointment period, recorded on the application, which stays pending.
class FRM_CASUAL_WORKER_RECRUITMENT final : public EntryWindow {
  Q_OBJECT
public:
  explicit FRM_CASUAL_WORKER_RECRUITMENT(AppContext& ctx);

  QGroupBox* FRAM_CR;
  QTableWidget* DBG_CR;
  QPushButton* BTN_ADD;
  QPushButton* BTN_MODIFY;
  QPushButton* BTN_DELETE;
  QPushButton* BTN_EXIT;
  QGroupBox* FRAM_APPROVE;
  QLineEdit* TXT_ECODE;
  QComboBox* DC_NAME;
  QLineEdit* TXT_WAGE;
  QComboBox* Combo1;
  QComboBox* Combo2;
  QList<QDateEdit*> DTP_ALL_DT; // appointment period from, to; the recruitment date
  QGroupBox* FRAM_ATTENDANCE;
  QLineEdit* TXT_APL_NO;
  QLabel* LBL_DESIGNATION;
  QLabel* LBL_DEPARTMENT;
  QLabel* LBL_CATEGORY;
  QLabel* IMG_EMP;
  QComboBox* CMB_LTYPE;
  QList<QDateEdit*> DTP_DT;
  QLineEdit* TXT_REASON;

  // Double click or Enter on the list: the application is taken up (nothing on an empty list).
  void take_up(int row);
  // Leaving the daily wage records the terms.
  void record_terms();

private:
  void build();
  void lay_out();
  void reload();
  void load_row(int row);
  void show_employee(const QString& ecode);
  void no_action() {}

  QList<ListedEmployee> employees_;
  QList<LeaveDefinition> types_;
  QList<PendingApplication> pending_;
};
