#pragma once

#include "statutory/windows/esi_report_window.h"

class QComboBox;
class QDateEdit;

// "Bi-Annual ESI Form-7": the ESI register of employees month by month over a contribution period.
class RPA_EMPLOYEE_ESI7 final : public EsiReportWindow {
  Q_OBJECT
public:
  explicit RPA_EMPLOYEE_ESI7(AppContext& ctx);

  QDateEdit* dtp_FROM;
  QDateEdit* dtp_TO;
  QComboBox* cmb_MODE;
  QPushButton* cmd_VIEWREPORT;
  QPushButton* CMD_EXIT;

private:
  void cmd_VIEWREPORT_Click();

  QString wage_formula_;
};
