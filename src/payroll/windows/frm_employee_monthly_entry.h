#pragma once

#include "common/windows/entry_window.h"
#include "db/recordset.h"
#include "payroll/engine_month.h"
#include "payroll/leave_definition.h"
#include "payroll/salary_head.h"

#include <QDate>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

// "Monthly Data": the month's keyed heads and, where leave is kept as monthly totals, the days of
// each leave type, for every employee of the salary month. Browsing writes nothing; a user with
// the modify right opens an employee with Enter or a double click, which prepares the employee's
// month and puts the focus in its first field; Tab and Enter go through the fields in order, and
// leaving the last field saves them to that employee's row.
class FRM_EMPLOYEE_MONTHLY_ENTRY final : public EntryWindow {
  Q_OBJECT
public:
  explicit FRM_EMPLOYEE_MONTHLY_ENTRY(AppContext& ctx);

  QLabel* LBL_HD;
  RecordsetGrid* DBG_DATA;
  QGroupBox* FRAM_EL;
  QList<QLineEdit*> TXT_EL; // one a leave type
  QLabel* LBL_UNPAID;       // the days the month being keyed does not pay, and why
  QGroupBox* FRAM_SS;
  QList<QLineEdit*> TXT;    // one a keyed head
  QPushButton* BTN_EXIT;

  // The employee whose month is being keyed; empty while browsing.
  const QString& keyed_employee() const { return editing_; }

public slots:
  void DBG_DATA_DblClick();

private:
  void build();
  void refresh(const QString& ecode = {});
  void show_row(int row);
  bool leave_field_left();
  bool save();
  void browse();
  QList<QLineEdit*> fields() const { return TXT_EL + TXT; }

  QDate month_;
  bool leave_detail_ = false;
  QList<LeaveDefinition> leave_;
  QList<SalaryHead> heads_;
  Recordset list_;
  QString editing_;
  UnpaidDays unpaid_; // of the month being keyed
};
