#pragma once

#include "common/windows/entry_window.h"

class QComboBox;
class QDateEdit;
class QLineEdit;
class QListWidget;
class QRadioButton;

// "ANNUAL SALARY LEDGER": chosen heads of the salary rows of a period, per employee month by month
// ("DETAIL") or one amount per employee and month ("SUMMARY"), opened in the text editor.
class FRM_ANNUAL_SALARY_LEDGER final : public EntryWindow {
  Q_OBJECT
public:
  explicit FRM_ANNUAL_SALARY_LEDGER(AppContext& ctx);

  QRadioButton* OPT_DETAIL;
  QRadioButton* OPT_SUMMARY;
  QLineEdit* TXT_SALFRM;
  QLineEdit* TXT_SALTO;
  QComboBox* CMB_CATEGORY;
  QComboBox* DC_EMPFRM_0;
  QComboBox* DC_EMPFRM_1;
  QDateEdit* DTP_FROM_0;
  QDateEdit* DTP_FROM_1;
  QListWidget* LST_SALCOMP;
  QPushButton* CMD_VIEWREPORT;

public slots:
  void CMD_VIEWREPORT_Click();

private:
  void build();
  void load();
};
