#pragma once

#include "common/windows/entry_window.h"

class QComboBox;
class QLabel;

// The frame of the maintenance window shared by three tools that take two accounts (or items):
// merging an account into another, merging an item into another, and re-posting the bill-wise
// rows of a range of debtors and creditors. Its captions tell which tool is open.
class FRM_MERGE final : public EntryWindow {
  Q_OBJECT
public:
  enum class Tool { Accounts, Items, Ageing };
  FRM_MERGE(AppContext& ctx, Tool tool);

  // False when there was nothing to list (the user has been told): the frame is not shown.
  bool has_list() const;

  QLabel* LBL_MERGE_FROM;
  QComboBox* DCMB_MERGE_FROM;
  QLabel* LBL_MERGE_TO;
  QComboBox* DCMB_MERGE_TO;
  QLabel* LBL_MERGE_MSG;
  QPushButton* BTN_MERGE;
  QPushButton* BTN_MERGE_CLOSE;

  void BTN_MERGE_Click();
  void BTN_MERGE_CLOSE_Click();

private:
  void load();
  bool chosen(QComboBox* box);
  // The code of the chosen entry; the first entry's when none is chosen and `first_when_empty`.
  QString code_of(QComboBox* box, bool first_when_empty) const;
  // The chosen entry as a question or message names it: its name and code.
  QString shown(QComboBox* box) const;
  // An end of the re-post's range as the message names it: the chosen entry, or the first one that
  // an empty box stands for.
  QString range_end(QComboBox* box) const;
  void merge();
  void repost();

  Tool tool_;
};
