#pragma once

#include "common/windows/entry_window.h"
#include "signin/financial_years.h"

#include <array>

class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;

// "Change Financial Year": switches the sign-in to another year of the company, and lets
// SUPERVISOR open a new year. Either only while no other window of the sign-in is open.
class FRM_CFY final : public EntryWindow {
  Q_OBJECT
public:
  explicit FRM_CFY(AppContext& ctx);

  QLabel* LBL_CFY;
  QGroupBox* FRM_NFY;
  QComboBox* CMB_FY;
  std::array<QDateEdit*, 3> DT{};  // first day, last day, work date
  QPushButton* BTN_CHANGE;
  QPushButton* BTN_NEW;
  QPushButton* BTN_CANCEL;

  void BTN_CHANGE_Click();
  void BTN_NEW_Click();
  void BTN_CANCEL_Click();

private:
  void list_years();
  bool CMB_FY_Validate();
  void year_chosen();
  void work_date_left();
  void create_year();
  FinancialYear chosen_year() const;
  void refresh_main_window();

  bool new_year_mode_ = false;
};
