#pragma once

#include "common/windows/entry_window.h"
#include "db/recordset.h"
#include "payroll/leave_definition.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLineEdit;
class QPushButton;

// "Leave Master": the company's leave types in a list with the entry fields of the current one
// below it. Saving and deleting go through the leave-type routines, which keep each code's
// salary-row column in step with the row.
class FRM_LEAVE_MASTER final : public EntryWindow {
  Q_OBJECT
public:
  explicit FRM_LEAVE_MASTER(AppContext& ctx);

  RecordsetGrid* DBG_LM;
  QGroupBox* FRAM_DATA;
  QDateEdit* DTP_WEF;
  QDateEdit* DTP_WET;
  QLineEdit* TXT_SEQ;
  QLineEdit* TXT_DESCRIPTION;
  QLineEdit* TXT_LCODE;
  QCheckBox* CHK_ASK_TIME;
  QCheckBox* CHK_HALF;
  QCheckBox* CHK_WDO;
  QCheckBox* CHK_DED_SAL;
  QLineEdit* TXT_Ded_Sal_Days;
  QCheckBox* CHK_STATUTORY;
  QCheckBox* CHK_ACCUMULATE;
  QLineEdit* TXT_ACCUMULATE_DAY;
  QLineEdit* TXT_ACCUMULATE_MAX;
  QLineEdit* TXT_LVPRYR;
  QComboBox* CMB_LVRESET;
  QPushButton* BTN_Add;
  QPushButton* BTN_Edit;
  QPushButton* BTN_Delete;
  QPushButton* BTN_Update;
  QPushButton* BTN_Cancel;
  QPushButton* BTN_Exit;

  bool adding() const { return mode() == Mode::Add; }
  bool editing() const { return mode() != Mode::View; }

public slots:
  void BTN_Add_Click();
  void BTN_Edit_Click();
  void BTN_Update_Click();
  void BTN_Delete_Click();
  void BTN_Cancel_Click();

private:
  void build();
  void lay_out();
  void refresh_list(int select_rowpos = 0);
  Value current(const char* field) const;
  void SHOW_LEAVE_ROW();
  LeaveDefinition read_fields() const;
  void switch_to(Mode mode);
  void follow_flags();

  Recordset list_;
  int edited_rowpos_ = 0;
  int seq_at_start_ = 0;
};
