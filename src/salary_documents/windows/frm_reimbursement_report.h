#pragma once

#include "common/windows/entry_window.h"
#include "payroll/salary_head.h"
#include "salary_documents/windows/report_choices.h"

#include <memory>

class QDateEdit;
class QRadioButton;

// "REIMBURSEMENT REPORT": the reimbursements of a month per employee of the chosen departments,
// categories, grades and levels, as a workbook.
class FRM_REIMBURSEMENT_REPORT final : public EntryWindow {
  Q_OBJECT
public:
  explicit FRM_REIMBURSEMENT_REPORT(AppContext& ctx);

  QDateEdit* dtp_DATEFRM;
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

  QList<SalaryHead> heads_; // the reimbursement heads of the work month, read at opening
};
