#pragma once

#include "common/windows/entry_window.h"
#include "payroll/salary_head.h"
#include "salary_documents/payment_list.h"
#include "salary_documents/windows/report_choices.h"

#include <memory>

class QComboBox;
class QRadioButton;

// "CHEQUE CASH BANK REPORT": the work month's net pay of the employees paid by one bank, by cheque
// or in cash, as printer text ("View Report") or as a workbook ("Excel").
class RPA_BANK_CHEQUE_CASH_REPORT final : public EntryWindow {
  Q_OBJECT
public:
  explicit RPA_BANK_CHEQUE_CASH_REPORT(AppContext& ctx);

  QRadioButton* OPT_BANK;
  QRadioButton* OPT_CHEQUE;
  QRadioButton* OPT_CASH;
  QComboBox* CMB_BANKNAM;
  QRadioButton* OPT_SALARY;
  QRadioButton* OPT_ARREAR;
  QRadioButton* OPT_SEPERATE_LINE;
  QRadioButton* OPT_BOTH_IN_A_LINE;
  std::unique_ptr<ClassCheckLists> lists;
  QRadioButton* OPT_DETAIL;
  QRadioButton* OPT_SUMMARY;
  QRadioButton* OPT_ORDER_0; // Code
  QRadioButton* OPT_ORDER_1; // Name
  QRadioButton* OPT_ORDER_2; // Department
  QPushButton* CMD_VIEWREPORT;
  QPushButton* BTN_EXCEL;
  QPushButton* CMD_EXIT;

public slots:
  void CMD_VIEWREPORT_Click();
  void BTN_EXCEL_Click();

private:
  void build();
  void load();
  bool bank_check();
  void PRINT_PAYMENT_LIST(RegisterMode mode);

  QList<SalaryHead> heads_; // types A, B and D of the work month, read at opening
};
