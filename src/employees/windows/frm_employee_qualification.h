#pragma once

#include "employees/windows/employee_companion_window.h"

class QComboBox;
class QDateEdit;

// "Employee Qualification Details": the qualifications of one employee.
class FRM_EMPLOYEE_QUALIFICATION final : public EmployeeCompanionWindow {
  Q_OBJECT
public:
  explicit FRM_EMPLOYEE_QUALIFICATION(AppContext& ctx);

  QGroupBox* FRAM_DETAILS;
  QComboBox* CMB_QUAL;
  QDateEdit* DTP_PASSINGDATE;
  QComboBox* CMB_INSTITUTION;

protected:
  QString list_sql() const override;
  void show_row(int row) override;
  void start_entry(bool adding) override;
  Outcome save_entry(bool adding) override;
  Outcome delete_entry(int row) override;
};
