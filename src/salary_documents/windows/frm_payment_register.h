#pragma once

#include "common/windows/entry_window.h"
#include "salary_documents/payment_register.h"
#include "salary_documents/windows/report_choices.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QListWidget;
class QRadioButton;

// "PAYMENT REGISTER": the salary register of a month, by department, category, grade, level and
// location, as printer text ("View Report") or as a workbook ("Excel").
class FRM_PAYMENT_REGISTER final : public EntryWindow {
  Q_OBJECT
public:
  explicit FRM_PAYMENT_REGISTER(AppContext& ctx);

  QComboBox* CMB_SELECTION_0; // department
  QComboBox* CMB_SELECTION_1; // category
  QComboBox* CMB_SELECTION_2; // grade
  QComboBox* CMB_SELECTION_3; // level
  QDateEdit* DTP_MNTYR;
  QListWidget* LST_LOCATION;
  QRadioButton* OPT_OPTION_0; // Code
  QRadioButton* OPT_OPTION_1; // Name
  QRadioButton* OPT_OPTION_2; // Department
  QRadioButton* OPT_OPTION_3; // Location
  QCheckBox* CHK_DEPTONNEWPAG;
  QLineEdit* TXT_NOOFLIN;
  QCheckBox* CHK_DESIG;
  QPushButton* CMD_VIEWREPORT;
  QPushButton* BTN_EXCEL;
  QPushButton* CMD_CANCEL;
  QPushButton* CMD_EXIT;
  PrinterTextViewer ViewPrint1;

public slots:
  void CMD_VIEWREPORT_Click();
  void BTN_EXCEL_Click();
  void CMD_CANCEL_Click();

private:
  void build();
  void load();
  void PRINT_PAYMENT_REGISTER(RegisterMode mode);

  RegisterHeads heads_; // the work month's heads, read at opening
};
