#pragma once

#include "common/windows/entry_window.h"
#include "statutory/statutory_rows.h"

#include <optional>

class MemberOrderBox;
class PostingListsFrame;

// The Form 3A window: the contribution cards of a currency period and their data file.
class RPA_FROM3A final : public EntryWindow {
  Q_OBJECT
public:
  explicit RPA_FROM3A(AppContext& ctx);

  QDateEdit* dtp_DATEFRM;
  QDateEdit* dtp_DATETO;
  QLineEdit* TXT_ECODE;
  PostingListsFrame* FRAM_LISTS;
  MemberOrderBox* FRAM_ORDER;
  QPushButton* CMD_VIEWREPORT;
  QPushButton* CMD_EXIT;

private:
  bool employee_check();
  void CMD_VIEWREPORT_Click();

  std::optional<StatutoryHead> epf_; // the EPF head of the work month, read at load
};
