#pragma once

#include "payroll/salary_head.h"
#include "salary_documents/windows/class_report_window.h"

class QComboBox;
class QDateEdit;

// "EMPLOYEE_PAYMENT_HISTORY": the history sheet of the salary paid to the chosen employees over a
// range of months, as a workbook.
class FRM_EMPLOYEE_PAYMENT_HISTORY final : public ClassReportWindow {
  Q_OBJECT
public:
  explicit FRM_EMPLOYEE_PAYMENT_HISTORY(AppContext& ctx);

  QComboBox* CMB_NAME_FRM;
  QComboBox* CMB_NAM_TO;
  QDateEdit* dtp_DATEFRM;
  QDateEdit* dtp_DATETO;

public slots:
  void CMD_VIEWREPORT_Click() override;

private:
  void build();
  void load();
  bool names_check();

  QList<SalaryHead> heads_; // every head type of the work month, read at opening
};
