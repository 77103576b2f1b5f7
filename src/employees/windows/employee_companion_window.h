#pragma once

#include "common/windows/entry_window.h"
#include "db/recordset.h"
#include "employees/audit_stamp.h"
#include "employees/employee.h"

#include <QList>
#include <QPointer>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;

// The windows that keep a list of one employee at a time (salary revisions, qualifications,
// family members) share their shape: the employee chosen by code in txt_Ecode or by name in
// DC_NAME, with category, location and designation beside; the employee's rows in DBG_DETAIL; an
// entry frame for one row; Add, Edit, Delete, Update, Cancel and Exit. The employee master opens
// them over itself with the employee chosen; it stays disabled while one is open, and Cancel then
// closes the companion instead of clearing it. A window says what its rows are and how one is
// shown, saved and deleted.
class EmployeeCompanionWindow : public EntryWindow {
  Q_OBJECT
public:
  EmployeeCompanionWindow(AppContext& ctx, const Design& design);
  ~EmployeeCompanionWindow() override;

  // Shows the employee of the code, as when the employee master opens the window; the employees are
  // read again, as the master may have saved the employee after the window was opened. The master,
  // when given, stands aside while the window is open (also when the window was open before it).
  void choose(const QString& code, QWidget* master = nullptr);
  // The employee shown, if any.
  const Employee* employee() const { return shown_ >= 0 ? &employees_[shown_] : nullptr; }
  bool adding() const { return adding_; }

  QGroupBox* FRAM_ID;
  QLineEdit* txt_Ecode;
  QComboBox* DC_NAME;
  QLabel* LBL_CATEGORY;
  QLabel* LBL_LOCATION;
  QLabel* LBL_DESIG;
  RecordsetGrid* DBG_DETAIL;
  QPushButton* BTN_Add;
  QPushButton* BTN_Edit;
  QPushButton* BTN_Delete;
  QPushButton* BTN_Update;
  QPushButton* BTN_Cancel;
  QPushButton* BTN_EXIT;

  void BTN_Add_Click();
  void BTN_Edit_Click();
  void BTN_Delete_Click();
  void BTN_Update_Click();
  void BTN_Cancel_Click();

protected:
  // Makes the shared controls; the window lays them out with employee_frame() and button_row().
  void build_shared(int shown_columns);
  QGroupBox* employee_frame();
  QLayout* button_row();
  // The employee above, the list with the entry frame beside it, the buttons below.
  void lay_out_beside_list(QWidget* entry);

  // The employee's rows: a SELECT with the company as $1 and the code as $2, the shown columns
  // first and ROWPOS among the others.
  virtual QString list_sql() const = 0;
  // The rows were read again (after the employee was chosen, a save or a deletion).
  virtual void rows_loaded() {}
  // Fills the entry fields from the current row (none: -1, the defaults).
  virtual void show_row(int row) = 0;
  // Whether the current row may be edited or deleted; else the message to show.
  virtual QString row_locked(int row, bool deleting) const;
  // Prepares the fields for a new (adding) or the current row and puts the focus in the first.
  virtual void start_entry(bool adding) = 0;
  virtual Outcome save_entry(bool adding) = 0;
  virtual Outcome delete_entry(int row) = 0;

  // The current row's ROWPOS, 0 for none.
  int current_rowpos() const;
  AuditStamp stamp() const;
  Recordset rows_;

private:
  void load_employees();
  bool code_left();
  bool name_left();
  void show(int index);
  void refresh();
  void browse();
  // After a save or a deletion: a failure is told, else the rows are read again and browsed.
  void finish_change(const Outcome& o);

  QList<Employee> employees_;
  int shown_ = -1;
  bool adding_ = false;
  QPointer<QWidget> master_;
};
