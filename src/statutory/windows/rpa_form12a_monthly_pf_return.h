#pragma once

#include "common/windows/entry_window.h"

class MemberOrderBox;
class PostingListsFrame;

// The monthly provident fund return (the NAPSA return above 8000), exported as a workbook.
class RPA_FORM12A_MONTHLY_PF_RETURN final : public EntryWindow {
  Q_OBJECT
public:
  explicit RPA_FORM12A_MONTHLY_PF_RETURN(AppContext& ctx);

  QDateEdit* DTP_MNTH;
  PostingListsFrame* FRAM_LISTS;
  MemberOrderBox* FRAM_ORDER;
  QPushButton* CMD_VIEWREPORT;
  QPushButton* CMD_CANCEL;
  QPushButton* CMD_EXIT;

private:
  void CMD_VIEWREPORT_Click();
  void CMD_CANCEL_Click();
};
