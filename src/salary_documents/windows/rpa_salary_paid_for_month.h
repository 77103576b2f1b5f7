#pragma once

#include "common/windows/entry_window.h"
#include "db/recordset.h"
#include "salary_documents/salary_paid.h"

class QComboBox;
class QDateEdit;
class QGroupBox;
class RecordsetGrid;

// "Salary Disbursement for the Month": the month's salary rows with their net pay, each marked
// paid (date and book) or unpaid again one row at a time, and "Post Paid Salary to Ledger", which
// posts the salary-paid journal of the month from the marks.
class RPA_SALARY_PAID_FOR_MONTH final : public EntryWindow {
  Q_OBJECT
public:
  explicit RPA_SALARY_PAID_FOR_MONTH(AppContext& ctx);

  QComboBox* CMB_MONTH;
  RecordsetGrid* DBG_PAID;
  QGroupBox* FRAM_DATA;
  QComboBox* CMB_PAID_BY;
  QDateEdit* DTP_PAID_ON;
  QPushButton* BTN_POST;
  QPushButton* CMD_EXIT;

public slots:
  void LOAD_PAID_MONTH();
  // The current row: a paid one is offered to be marked unpaid, another gets the pay date and book.
  void DBG_PAID_DblClick();
  void MARK_SALARY_PAID();
  void BTN_POST_Click();

private:
  void build();
  void load();
  bool book_check();

  Recordset paid_;
  QList<PaidBook> books_;
  QDate month_;
};
