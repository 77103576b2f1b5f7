#pragma once

#include "common/windows/entry_window.h"
#include "salary_documents/slip_employees.h"
#include "salary_documents/slip_run.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QListWidget;
class QPushButton;

// "SALARY REPORT": the month's salary slips as PDF or printer text. Opening it only reads; the
// run (either button) prepares and computes the month's salaries, prints the slips and, after a
// full run with "Recalculate Paid Salary", posts the salary-payable journal. Choosing a name prints
// that employee alone; "Refresh" goes back to every employee.
class RPA_SALARY_SLIP final : public EntryWindow {
  Q_OBJECT
public:
  explicit RPA_SALARY_SLIP(AppContext& ctx);

  QGroupBox* frm_Emp_Id;
  QCheckBox* CHK_RECLC;
  QLineEdit* txt_Ecode;
  QComboBox* DC_Ename;
  QListWidget* LST_DEPARTMENT;
  QListWidget* LST_CATEGORY;
  QListWidget* LST_LOCATION;
  QCheckBox* CHK_DeptSort;
  QCheckBox* CHK_DESIG;
  QPushButton* BTN_PDF;
  QPushButton* BTN_PRINT;
  QPushButton* BTN_CANCEL;
  QPushButton* CMD_EXIT;

  // What the last run did.
  const SlipRunReport& last_run() const { return last_run_; }

public slots:
  void BTN_PDF_Click();
  void BTN_PRINT_Click();
  void BTN_CANCEL_Click();
  // Leaving the name list: a listed name chooses its employee.
  bool DC_Ename_Validate();

private:
  void build();
  void load_lists();
  void PRINT_SALARY_SLIPS(SlipRunRequest::Output output);
  // A run of the one employee chosen, not the month's, is said before it runs: true to go on.
  bool run_for_the_chosen_employee_only();

  QList<SlipEmployee> employees_;
  SlipRunReport last_run_;
};
