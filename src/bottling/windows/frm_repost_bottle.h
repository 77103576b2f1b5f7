#pragma once

#include "bottling/bottle_kinds.h"
#include "common/windows/entry_window.h"

class QComboBox;
class QDateEdit;
class QLabel;
class QPlainTextEdit;
class QProgressBar;
struct ToolStep;

// "Re-Post Bottling Transactions": a frame of the maintenance window that posts the documents of
// one kind and a range of days within the financial year again, shows its progress with a way to
// stop (Cancel, Escape, or closing a window), and ends with a report of what was posted and what
// was refused and why.
class FRM_REPOST_BOTTLE final : public EntryWindow {
  Q_OBJECT
public:
  explicit FRM_REPOST_BOTTLE(AppContext& ctx);

  QComboBox* CMB_REPOST_BOTTLE;
  QDateEdit* DTP_REPOST_BOTTLE_FROM;
  QDateEdit* DTP_REPOST_BOTTLE_TO;
  QPushButton* BTN_REPOST_BOTTLE_POST;
  QPushButton* BTN_REPOST_BOTTLE_CANCEL;
  QPushButton* BTN_REPOST_BOTTLE_CLOSE;
  QProgressBar* PB_REPOST_BOTTLE;
  QLabel* LBL_REPOST_BOTTLE_PROGRESS;
  QPlainTextEdit* TXT_REPOST_BOTTLE_REPORT;

  void BTN_REPOST_BOTTLE_POST_Click();
  void BTN_REPOST_BOTTLE_CLOSE_Click();

private:
  // The kind chosen, or an invalid one (index -1) after telling the user why it cannot be posted.
  bottling::BottleDocType chosen_kind();
  bool kind_valid();
  bool dates_valid(bool leaving_to);
  // How far the run is, as its work told it.
  void show_step(const ToolStep& step);
  void running(bool on);
};
