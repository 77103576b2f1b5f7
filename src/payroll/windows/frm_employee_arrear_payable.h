#pragma once

#include "common/windows/entry_window.h"
#include "db/recordset.h"
#include "employees/employee.h"
#include "payroll/salary_head.h"

#include <optional>

class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

// "Arrear Payable": an employee's recorded arrears, and new salary and leave arrears worked out,
// shown beside the salary the period paid, and transferred for payment. The window's own rights:
// adding governs new arrears and their transfer, deleting the deletion of an unpaid one.
class FRM_EMPLOYEE_ARREAR_PAYABLE final : public EntryWindow {
  Q_OBJECT
public:
  explicit FRM_EMPLOYEE_ARREAR_PAYABLE(AppContext& ctx);
  ~FRM_EMPLOYEE_ARREAR_PAYABLE() override;

  QGroupBox* FRAM_ID;
  QLineEdit* TXT_ECODE;
  QComboBox* DC_NAME;
  QLabel* LBL_DESIGNATION;
  QLabel* LBL_CATEGORY;
  QLabel* LBL_DEPARTMENT;
  RecordsetGrid* DBG_ARREAR;
  QGroupBox* FRAM_DATA;
  QComboBox* CMB_ARREARTYPE;
  QDateEdit* DTP_MTH;
  QDateEdit* DTP_FRM;
  QDateEdit* DTP_TO;
  RecordsetGrid* DBG_SALARY_PAID;
  RecordsetGrid* DBG_REVISED_SALARY;
  QPushButton* BTN_ADD;
  QPushButton* BTN_DELETE;
  QPushButton* BTN_TRANSFER;
  QPushButton* BTN_CANCEL;
  QPushButton* BTN_EXIT;

public slots:
  void BTN_ADD_Click();
  void BTN_DELETE_Click();
  void BTN_TRANSFER_Click();
  void BTN_CANCEL_Click();

private:
  void build();
  void lay_out();
  bool choose_by_code();
  void load_employee(const Employee& e);
  void SHOW_ARREAR();
  void SET_ARREAR_ENTRY(bool browse);
  bool CALCULATE_ARREAR();
  void type_changed();
  void show_salary(Recordset& rs, RecordsetGrid* grid, const QString& where, const QList<Value>& params);

  // The work rows worked out last (as ArrearWorkTable::rows_json gives them), empty when none.
  QString work_rows_;
  QList<Employee> employees_;
  QList<SalaryHead> heads_;
  std::optional<Employee> employee_;
  Recordset arrears_;
  Recordset paid_;
  Recordset revised_;
};
