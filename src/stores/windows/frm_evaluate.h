#pragma once

#include "common/windows/entry_window.h"

class QComboBox;
class QLabel;
class QListWidget;

// "Evaluate Stock": the frame of the maintenance window in which the stock tools of one warehouse
// run. The user picks the warehouse in the list; leaving the list (Enter, or a double click) runs
// the tool's job over every financial year, reports what it did and closes the frame. Cancel
// leaves without running anything.
class FRM_EVALUATE final : public EntryWindow {
  Q_OBJECT
public:
  // The jobs: the bill overheads spread into the receipts' rates, and the transfer documents
  // mirrored into their counterpart warehouses.
  enum class Job { Overhead, Contra };
  FRM_EVALUATE(AppContext& ctx, Job job);

  QListWidget* LST_WAREHOUSE;
  QLabel* LBL_ITEM;
  QComboBox* DCMB_ITEM;
  QPushButton* BTN_EVALUATE;
  QPushButton* BTN_EVALUATE_CANCEL;

private:
  // The code of the chosen warehouse, or empty after telling the user none is chosen.
  QString chosen_warehouse();
  bool LST_WAREHOUSE_Validate();
  void run_job(const QString& store);

  Job job_;
  bool done_ = false;
};
