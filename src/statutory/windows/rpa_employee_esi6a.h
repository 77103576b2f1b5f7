#pragma once

#include "statutory/windows/esi_report_window.h"

class QComboBox;
class QDateEdit;
class QLineEdit;

// "Bi-Annual ESI Form6A": the ESI return of contributions for a period of whole months.
class RPA_EMPLOYEE_ESI6A final : public EsiReportWindow {
  Q_OBJECT
public:
  explicit RPA_EMPLOYEE_ESI6A(AppContext& ctx);

  QLineEdit* TXT_REGSTRATION_NO;
  QDateEdit* DTP_DAT_0; // WEF
  QDateEdit* DTP_DAT_1; // WET
  QComboBox* CMB_SEQ;
  QPushButton* CMD_VIEWREPORT;
  QPushButton* CMD_CANCEL;
  QPushButton* CMD_EXIT;

private:
  void CMD_VIEWREPORT_Click();
  void CMD_CANCEL_Click();

  QString wage_formula_;
};
