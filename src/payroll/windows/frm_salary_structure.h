#pragma once

#include "common/windows/entry_window.h"
#include "db/recordset.h"
#include "payroll/salary_head.h"
#include "payroll/salary_structure.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLineEdit;
class QPushButton;

// "Salary Structure": the company's salary heads listed, added, changed and deleted; each head's
// columns in the salary rows and revisions follow it. Formula fields are tried against the database
// as they are left.
class FRM_SALARY_STRUCTURE final : public EntryWindow {
  Q_OBJECT
public:
  explicit FRM_SALARY_STRUCTURE(AppContext& ctx);

  RecordsetGrid* DBG_STRUCTURE;
  QGroupBox* FRAM_DATA;
  QDateEdit* DTP_WEF;
  QDateEdit* DTP_WET;
  QComboBox* CMB_TYPE;
  QComboBox* CMB_NATURE;
  QLineEdit* TXT_CODE;
  QLineEdit* TXT_DESCRIPTION;
  QLineEdit* TXT_COL_NAME;
  QCheckBox* CHK_VARIABLE;
  QCheckBox* CHK_FIX;
  QLineEdit* TXT_PCNT;
  QCheckBox* CHK_DED_LOP;
  QCheckBox* CHK_DHOL;
  QLineEdit* TXT_MAXVAL;
  QCheckBox* CHK_ARREAR;
  QList<QComboBox*> CMB_SALARY_HEAD; // payable account, contra account
  QLineEdit* TXT_QUERY;
  QLineEdit* TXT_CALCVAL;
  QLineEdit* TXT_CALCMETHOD;
  QPushButton* BTN_Add;
  QPushButton* BTN_Edit;
  QPushButton* BTN_Delete;
  QPushButton* BTN_Update;
  QPushButton* BTN_Cancel;
  QPushButton* BTN_EXIT;

public slots:
  void BTN_Add_Click();
  void BTN_Edit_Click();
  void BTN_Delete_Click();
  void BTN_Update_Click();
  void BTN_Cancel_Click();

private:
  void build();
  void lay_out();
  void refresh(int rowpos = 0);
  void SHOW_HEAD();
  SalaryHead head_of_fields() const;
  void browse();
  void apply_flags();
  void nature_changed();
  void offer_procedures();
  bool test_formula(FormulaField field);

  Recordset list_;
  int rowpos_ = 0; // the head shown
};
