#pragma once

#include "employees/windows/employee_companion_window.h"

class QCheckBox;
class QComboBox;
class QDateEdit;

// "FAMILY DETAILS": the family members of one employee, each possibly the employee's nominee.
class FRM_EMPLOYEE_FAMILY final : public EmployeeCompanionWindow {
  Q_OBJECT
public:
  explicit FRM_EMPLOYEE_FAMILY(AppContext& ctx);

  QGroupBox* FRAM_DETAILS;
  QLineEdit* TXT_NAME;
  QDateEdit* DTP_DOB;
  QComboBox* CMB_SEX;
  QComboBox* CMB_RELATION;
  QCheckBox* CHK_NOMINEE;

protected:
  QString list_sql() const override;
  void show_row(int row) override;
  void start_entry(bool adding) override;
  Outcome save_entry(bool adding) override;
  Outcome delete_entry(int row) override;
};
