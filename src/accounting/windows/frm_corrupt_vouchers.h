#pragma once

#include "common/windows/entry_window.h"

class QDateEdit;
class QLabel;
class QTableWidget;

// "Corrupt Vouchers": a frame of the maintenance window listing the company's vouchers from a
// date on whose debits and credits differ, written to a text report as well. The check runs as the
// date is left and from its button, and says what it found, also when every voucher balances.
class FRM_CORRUPT_VOUCHERS final : public EntryWindow {
  Q_OBJECT
public:
  explicit FRM_CORRUPT_VOUCHERS(AppContext& ctx);

  QDateEdit* DTP_StartDate;
  QTableWidget* DBG_CORRUPT_VOUCHERS;
  QLabel* LBL_CORRUPT_VOUCHER_MSG;
  QPushButton* BTN_CORRUPT_VOUCHER_CHECK;
  QPushButton* BTN_CORRUPT_VOUCHER_CLOSE;

  void BTN_CORRUPT_VOUCHER_CHECK_Click();
  void BTN_CORRUPT_VOUCHER_CLOSE_Click();

private:
  void check();
};

// The two ledger repairs the maintenance window runs at once, each telling the user how it went.
void run_row_link_tool(AppContext& ctx);
void run_local_narration_tool(AppContext& ctx);
