#pragma once

#include "common/windows/entry_window.h"
#include "loans/loan_employees.h"

class QComboBox;
class QGroupBox;
class QRadioButton;

// "Employee Loan Status": the loans of one loan field, of every employee who has such loans or of
// one, written as a report text file and shown as a workbook.
class RPA_EMPLOYEE_LOAN_STATUS final : public EntryWindow {
  Q_OBJECT
public:
  explicit RPA_EMPLOYEE_LOAN_STATUS(AppContext& ctx);

  QComboBox* CMB_LOAN_TYPE;
  QComboBox* DCMB_EMP;
  QGroupBox* FRAM_LS;
  QRadioButton* OPT_TYPE_0;  // "Pending Loan Only"
  QRadioButton* OPT_TYPE_1;  // "Complete Loan History"
  QPushButton* BTN_EXCEL;
  QPushButton* BTN_EXIT;

private:
  void FILL_LOAN_EMPLOYEE_LIST();
  bool loan_field_check();
  bool employee_check();
  void BTN_EXCEL_Click();

  QList<LoanEmployee> employees_;
};
