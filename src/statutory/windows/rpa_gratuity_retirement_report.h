#pragma once

#include "common/windows/entry_window.h"

// The gratuity report, or with the caption "Retirement Benifits" the retirement-benefit report,
// of a month.
class RPA_GRATUITY_RETIREMENT_REPORT final : public EntryWindow {
  Q_OBJECT
public:
  explicit RPA_GRATUITY_RETIREMENT_REPORT(AppContext& ctx);

  QLabel* LBL_GR_0;
  QDateEdit* DTP_DT;
  QPushButton* BTN_EXCEL;
  QPushButton* BTN_EXIT;

protected:
  bool event(QEvent* event) override;

private:
  bool retirement() const;
  void BTN_EXCEL_Click();
};
