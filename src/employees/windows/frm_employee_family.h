#pragma once

#include "employees/windows/employee_details_window.h"

class QCheckBox;
class QComboBox;
class QDateEdit;

// "FAMILY DETAILS": the family members of one employee, each possibly the employee's nominee.
class FRM_EMPLOYEE_FAMILY final : public EmployeeDetailsWindow {
  Q_OBJECT
public:
  explicit FRM_EMPLOYEE_FAMILY(AppContext& ctx);

  QLineEdit* TXT_NAME;
  QDateEdit* DTP_DOB;
  QComboBox* CMB_SEX;
  QComboBox* CMB_RELATION;
  QCheckBox* CHK_NOMINEE;

protected:
  Outcome save_entry(bool adding) override;
};
