/*
 * Declares the window for an employee's qualifications, which adds three entry fields to the
 * common details window and supplies its own saving step.
 */
#pragma once

#include "employees/windows/employee_details_window.h"

class QComboBox;
class QDateEdit;

// "Employee Qualification Details": the qualifications of one employee.
class FRM_EMPLOYEE_QUALIFICATION final : public EmployeeDetailsWindow {
  Q_OBJECT
public:
  explicit FRM_EMPLOYEE_QUALIFICATION(AppContext& ctx);

  QComboBox* CMB_QUAL;
  QDateEdit* DTP_PASSINGDATE;
  QComboBox* CMB_INSTITUTION;

protected:
  Outcome save_entry(bool adding) override;
};
