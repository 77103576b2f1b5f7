#pragma once

#include "common/system_log.h"
#include "payroll/leave_definition.h"

#include <QList>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QTableWidget;
struct AppContext;

// "Leave Master": the company's leave types in a list with the entry fields of the current one
// below it. Saving and deleting go through the leave-type routines, which keep each code's
// salary-row column in step with the row.
class FRM_LEAVE_MASTER final : public QWidget {
  Q_OBJECT
public:
  explicit FRM_LEAVE_MASTER(AppContext& ctx, QWidget* parent = nullptr);

  QTableWidget* DBG_LM;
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

  bool adding() const { return adding_; }
  bool editing() const { return editing_; }

public slots:
  void BTN_Add_Click();
  void BTN_Edit_Click();
  void BTN_Update_Click();
  void BTN_Delete_Click();
  void BTN_Cancel_Click();

private:
  void build();
  void refresh_list(int select_rowpos = 0);
  const LeaveDefinition* current() const;
  void SHOW_LEAVE_ROW();
  LeaveDefinition read_fields() const;
  void set_mode(bool editing);
  void follow_flags();
  void report(const char* procedure);

  AppContext& ctx_;
  WindowLogGuard log_;
  QString rights_;
  QList<LeaveDefinition> rows_;
  bool adding_ = false;
  bool editing_ = false;
  int edited_rowpos_ = 0;
  int seq_at_start_ = 0;
};
