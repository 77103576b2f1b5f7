#pragma once

#include "common/windows/entry_window.h"

class MemberOrderBox;
class PostingListsFrame;

// The Form 6A window: the annual statement of contributions of a currency period.
class RPA_FORM6A_REPORT final : public EntryWindow {
  Q_OBJECT
public:
  explicit RPA_FORM6A_REPORT(AppContext& ctx);

  QDateEdit* DTP_FRM;
  QDateEdit* DTP_TO;
  QLineEdit* TXT_CODNO;
  PostingListsFrame* FRAM_LISTS;
  MemberOrderBox* FRAM_ORDER;
  QPushButton* CMD_VIEWREPORT;
  QPushButton* CMD_CANCEL;
  QPushButton* CMD_EXIT;

private:
  void CMD_VIEWREPORT_Click();
  void CMD_CANCEL_Click() {}
};
