#pragma once

#include "common/windows/entry_window.h"
#include "payroll/salary_head.h"
#include "salary_documents/windows/report_choices.h"

#include <memory>

class QComboBox;
class QDateEdit;
class QRadioButton;

// "EMPLOYEE_PAYMENT_HISTORY": the history sheet of the salary paid to the chosen employees over a
// range of months, as a workbook.
class FRM_EMPLOYEE_PAYMENT_HISTORY final : public EntryWindow {
  Q_OBJECT
public:
  explicit FRM_EMPLOYEE_PAYMENT_HISTORY(AppContext& ctx);

  QComboBox* CMB_NAME_FRM;
  QComboBox* CMB_NAM_TO;
  QDateEdit* dtp_DATEFRM;
  QDateEdit* dtp_DATETO;
  std::unique_ptr<ClassCheckLists> lists;
  QRadioButton* OPT_ORDER_0; // Code
  QRadioButton* OPT_ORDER_1; // Name
  QRadioButton* OPT_ORDER_2; // Department
  QPushButton* CMD_VIEWREPORT;
  QPushButton* CMD_EXIT;

public slots:
  void CMD_VIEWREPORT_Click();

private:
  void build();
  void load();
  bool names_check();

  QList<SalaryHead> heads_; // every head type of the work month, read at opening
};
