#pragma once

#include "statutory/windows/esi_report_window.h"

class QDateEdit;
class QRadioButton;

// "Monthly ESI Return": the month's ESI statement with employee and employer shares, and the
// month's ESI e-return.
class RPA_ESI_REPORT_DEPARTMENTWISE final : public EsiReportWindow {
  Q_OBJECT
public:
  explicit RPA_ESI_REPORT_DEPARTMENTWISE(AppContext& ctx);

  QDateEdit* DTP_DAT;
  QRadioButton* OPT_SEQ_0; // DEPARTMENT
  QRadioButton* OPT_SEQ_1; // ESI
  QRadioButton* OPT_SEQ_2; // EMP NAME
  QPushButton* CMD_VIEWREPORT;
  QPushButton* BTN_ERETURN;
  QPushButton* CMD_EXIT;

private:
  void CMD_VIEWREPORT_Click();
  void WRITE_ESI_ERETURN();

  QString wage_formula_;
};
