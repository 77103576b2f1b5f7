#pragma once

#include "accounting/voucher_shift.h"
#include "common/windows/entry_window.h"

#include <QStringList>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;

// "Shift / Copy Vocher": a frame of the maintenance window that moves one voucher ("From") to
// another date, type, number, book and (for journals) financial year with every table that
// refers to it, or copies its lines there with the amounts cleared ("To"). Shift and Copy wait
// until the target number has been checked.
class FRM_SHIFT final : public EntryWindow {
  Q_OBJECT
public:
  // `hidden_types`: voucher types whose first two characters name vouchers that another tool owns
  // (the bottling documents'); they are not offered.
  FRM_SHIFT(AppContext& ctx, const QStringList& hidden_types);

  QDateEdit* DTP_VCDT_0;
  QComboBox* CMB_VCTP_0;
  QLineEdit* TXT_VCNOF;
  QLabel* LBL_BOOK;
  QLabel* LBL_FFY;
  QComboBox* CMB_BOOK;
  QDateEdit* DTP_VCDT_1;
  QComboBox* CMB_TFY;
  QComboBox* CMB_VCTP_1;
  QLineEdit* TXT_VCNOT;
  QPushButton* BTN_SHIFT;
  QPushButton* BTN_SHIFT_COPY;
  QPushButton* BTN_SHIFT_CLOSE;

  void BTN_SHIFT_Click();
  void BTN_SHIFT_COPY_Click();
  void BTN_SHIFT_CLOSE_Click();

private:
  void load(const QStringList& hidden_types);
  bool date_valid(QDateEdit* picker);
  bool in_list(QComboBox* box, const QString& message);
  bool source_type_valid();
  bool book_valid();
  bool source_valid();
  bool target_valid();
  void propose_number();
  void ready(bool on);
  accounting::VoucherMove chosen_move() const;
  // Runs the shift or copy of the chosen voucher (`doing` names it) without freezing the window;
  // false when another workstation kept it from being done (the user has been told).
  bool moved(const char* doing, Outcome (*move)(AppContext&, const accounting::VoucherMove&), Outcome& outcome);
};
