#pragma once

#include "common/windows/entry_window.h"

class QPlainTextEdit;

// "Check Dealers": the report of the bottling parties without a rate type, shown in a frame of the
// maintenance window as it was written to the user's report file.
class FRM_DEALER_CHECK final : public EntryWindow {
  Q_OBJECT
public:
  FRM_DEALER_CHECK(AppContext& ctx, const QString& path);

  // Runs the check: the frame showing its report, or nothing when no party lacks a rate (nothing
  // is written then) or the report could not be written; the user is told which.
  static FRM_DEALER_CHECK* run(AppContext& ctx);

  QPlainTextEdit* TXT_DEALER_CHECK;
  QPushButton* BTN_DEALER_CHECK_CLOSE;

  void BTN_DEALER_CHECK_CLOSE_Click();
};
