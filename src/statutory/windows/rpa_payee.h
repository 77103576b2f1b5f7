#pragma once

#include "common/windows/entry_window.h"

#include <QList>

class QGroupBox;

// "Payee": the monthly PAYE return filled into the authority's workbook.
class RPA_PAYEE final : public EntryWindow {
  Q_OBJECT
public:
  explicit RPA_PAYEE(AppContext& ctx);

  QComboBox* CMB_GST_NO;
  QDateEdit* DTP_DT;
  QGroupBox* FRAM_INFO;
  QLabel* LBL_EmpOpening;
  QLabel* LBL_EmpNew;
  QLabel* LBL_EmpLeft;
  QLabel* LBL_EmpClosing;
  QPushButton* BTN_GENERATE_ITAX;
  QPushButton* BTN_EXIT;

private:
  bool registration_check();
  void month_chosen();
  void BTN_GENERATE_ITAX_Click();

  QList<int> companies_; // the companies sharing the registration number confirmed
};
