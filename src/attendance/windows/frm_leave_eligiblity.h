#pragma once

#include "common/windows/entry_window.h"
#include "payroll/leave_definition.h"

#include <QList>
#include <QPair>

class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

// "LEAVE ELIGIBLE": the opening entitlement of each statutory leave type for one employee, with
// the month the openings belong to. Choosing an employee makes the missing opening rows at once.
class FRM_LEAVE_ELIGIBLITY final : public EntryWindow {
  Q_OBJECT
public:
  explicit FRM_LEAVE_ELIGIBLITY(AppContext& ctx);

  QLineEdit* TXT_CODE;
  QComboBox* DC_NAME;
  QDateEdit* DTP_MTH;
  QGroupBox* FRAM_ELIGIBLE;
  QList<QLabel*> LBL;
  QList<QLineEdit*> TXT;
  QPushButton* CMD_Edit;
  QPushButton* CMD_UPDATE;
  QPushButton* CMD_CANCEL;
  QPushButton* CMD_GO_NEXT_EMP;
  QPushButton* CMD_EXIT;

  const QList<LeaveDefinition>& types() const { return types_; }

public slots:
  // Leaving the code field: an empty code passes, an unknown one is refused.
  bool TXT_CODE_Validate();
  // Leaving the name list: a name of the list shows the employee, any other text clears the window.
  bool DC_NAME_Validate();
  void CMD_Edit_Click();
  void CMD_UPDATE_Click();
  void CMD_CANCEL_Click();

private:
  void build();
  void lay_out();
  // Shows the employee's openings, made where they lack one; false when another workstation kept
  // them (the user has been told).
  bool show_employee(const QString& code);
  void lock(bool locked);
  void browse();
  void clear_employee();

  QList<QPair<QString, QString>> employees_;
  QList<LeaveDefinition> types_;
};
