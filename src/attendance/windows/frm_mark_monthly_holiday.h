#pragma once

#include "attendance/bulk_marking.h"
#include "common/windows/entry_window.h"

#include <QList>

class QDateEdit;
class QGroupBox;
class QPushButton;
class QRadioButton;
class QWidget;

// "MARK MONTHLY HOLIDAY": the weekly days off of the work month, a festival holiday over a range
// of days, or the removal of the marks of a range, for every employee in service at once.
class FRM_MARK_MONTHLY_HOLIDAY final : public EntryWindow {
  Q_OBJECT
public:
  explicit FRM_MARK_MONTHLY_HOLIDAY(AppContext& ctx);

  QGroupBox* FRM_MMH;
  QList<QRadioButton*> OPT_WDO; // week day off, un-mark leave, festival leave
  QPushButton* cmd_APPLY;
  QPushButton* CMD_EXIT;
  QWidget* Picture1;
  QDateEdit* DTP_FRM;
  QDateEdit* DTP_TO;
  QPushButton* CMD_APPLY1;
  QPushButton* CMD_CANCEL;
  QPushButton* CMD_EXIT1;

  void cmd_APPLY_Click();
  void CMD_APPLY1_Click();
  void CMD_CANCEL_Click();
  void CMD_EXIT1_Click();

private:
  // Marks the employees in service from `from` to `to` as the mode chosen says.
  void mark_for_all(const QDate& from, const QDate& to);
  void show_range(bool shown);

  BulkMode mode_ = BulkMode::WeekOff;
};
