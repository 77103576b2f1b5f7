#pragma once

#include "common/windows/entry_window.h"
#include "stores/batch_expiry.h"

class QComboBox;
class QDateEdit;
class QLabel;

// "Change Batch Expiry": the frame of the maintenance window that gives one batch of a batch-wise
// item a new expiry in every year's stock table of a warehouse. Warehouse, item and batch are
// chosen in turn, each list offering only what the choice before it allows.
class FRAM_BATCH_EXPIRY final : public EntryWindow {
  Q_OBJECT
public:
  explicit FRAM_BATCH_EXPIRY(AppContext& ctx);

  QComboBox* CMB_BatchWarehouse;
  QComboBox* DCMB_BatchItem;
  QComboBox* DCMB_BatchNumber;
  QLabel* LBL_OLD_EXP;
  QDateEdit* DTP_NewExpiry;
  QPushButton* BTN_BatchExpiry_Change;
  QPushButton* BTN_BatchExpiry_ABORT;

  void BTN_BatchExpiry_Change_Click();

private:
  bool warehouse_valid();
  bool item_valid();
  bool batch_valid();

  QList<stores::ItemEntry> items_;
  QList<stores::BatchEntry> batches_;
};
