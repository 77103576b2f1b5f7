#pragma once

#include "common/windows/entry_window.h"

#include <QList>

class QComboBox;
class QDateEdit;
class QPushButton;

// The two check lists run before the salary run. Each opens only for a user who may use its menu
// option, and writes its report text file for the workbook export.

// "Monthly Entry Check List": the keyed heads of a month, narrowed by department, category, grade
// and level.
class RPA_MONTHLY_ENTRY_CHECK_LIST final : public EntryWindow {
  Q_OBJECT
public:
  explicit RPA_MONTHLY_ENTRY_CHECK_LIST(AppContext& ctx);

  QList<QComboBox*> CMB_SELECTION; // department, category, grade, level
  QComboBox* CMB_MON_YR;
  QPushButton* BTN_EXCEL;
  QPushButton* CMD_CANCEL;
  QPushButton* CMD_EXIT;

public slots:
  void BTN_EXCEL_Click();
  void CMD_CANCEL_Click();
};

// "Over Time Check List": the overtime hours and amounts of a month.
class RPA_OVER_TIME_CHECK_LIST final : public EntryWindow {
  Q_OBJECT
public:
  explicit RPA_OVER_TIME_CHECK_LIST(AppContext& ctx);

  QDateEdit* DTP_DT;
  QPushButton* BTN_EXCEL;
  QPushButton* BTN_EXIT;

public slots:
  void BTN_EXCEL_Click();
};
