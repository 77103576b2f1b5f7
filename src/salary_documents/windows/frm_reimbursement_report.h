#pragma once

#include "payroll/salary_head.h"
#include "salary_documents/windows/class_report_window.h"

class QDateEdit;

// "REIMBURSEMENT REPORT": the reimbursements of a month per employee of the chosen departments,
// categories, grades and levels, as a workbook.
class FRM_REIMBURSEMENT_REPORT final : public ClassReportWindow {
  Q_OBJECT
public:
  explicit FRM_REIMBURSEMENT_REPORT(AppContext& ctx);

  QDateEdit* dtp_DATEFRM;

public slots:
  void CMD_VIEWREPORT_Click() override;

private:
  void build();
  void load();

  QList<SalaryHead> heads_; // the reimbursement heads of the work month, read at opening
};
