#pragma once

#include "common/windows/entry_window.h"
#include "db/recordset.h"
#include "employees/company_settings.h"
#include "employees/employee_checks.h"
#include "employees/employee.h"
#include "employees/employee_codes.h"
#include "employees/employee_save.h"
#include "employees/salary_head_lists.h"
#include "employees/windows/employee_master_fields.h"

#include <QList>
#include <QPointer>

#include <memory>
#include <optional>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QGridLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMdiSubWindow;
class QRadioButton;
class QTabWidget;

// "Employee Master": the company's regular employees, or its casual workers when the main window
// captions it "Casual Employee Master". It finds, shows, adds and changes employees (it never
// deletes one) under the field rules, saves through SAVE_EMPLOYEE and leads a new employee
// through the photograph, salary, qualification and family windows.
class FRM_EMPLOYEE_MASTER final : public EntryWindow {
  Q_OBJECT
public:
  FRM_EMPLOYEE_MASTER(AppContext& ctx, std::shared_ptr<const SalaryHeadLists> heads);

  bool casual_form() const { return casual_; }
  // The employee shown, if any.
  const Employee* shown() const { return shown_ ? &current_ : nullptr; }
  bool adding() const { return adding_; }
  CompanionStep step() const { return step_; }

  template <typename T>
  T* field(const QString& name) const { return qobject_cast<T*>(fields_.value(name)); }
  QComboBox* combo(const QString& name) const;
  QLineEdit* box(const QString& name) const;

  QTabWidget* SSTAB_PM;
  QGroupBox* FRAM_CODE;
  QLineEdit* txt_Ecode;
  QComboBox* DC_Ename;
  QComboBox* CMB_LOGIN_ID;
  QListWidget* LST_WDOFF;
  QLabel* IMG_EMP;
  QLabel* LBL_GRATUITY;
  QList<QLabel*> LBL_ID; // the captions of the identity numbers and of the login
  QLabel* LBL_PFNum;
  QLabel* LBL_ESINum;
  // Salary totals
  QDateEdit* DTP_MIS[2];
  QRadioButton* OPT_MIS[4];
  QPushButton* BTN_MIS;
  RecordsetGrid* DBG_MIS;
  QPushButton* BTN_Add;
  QPushButton* BTN_Edit;
  QPushButton* BTN_Delete;
  QPushButton* BTN_Update;
  QPushButton* BTN_Cancel;
  QPushButton* BTN_EXIT;
  QPushButton* BTN_PICTURE;
  QPushButton* BTN_SALARY;
  QPushButton* BTN_FAMILY;
  QPushButton* BTN_QUALIFICATION;

  void BTN_Add_Click();
  void BTN_Edit_Click();
  void BTN_Delete_Click();
  void BTN_Update_Click();
  void BTN_Cancel_Click();
  void BTN_PICTURE_Click();
  void BTN_SALARY_Click();
  void BTN_FAMILY_Click();
  void BTN_QUALIFICATION_Click();
  void BTN_MIS_Click();

protected:
  void changeEvent(QEvent* event) override;

private:
  // Building (frm_employee_master_layout.cpp)
  void build();
  QWidget* build_personal_tab();
  QWidget* build_frames_tab(int tab);
  QWidget* build_totals_tab();
  QWidget* make_field(const MasterField& f);
  // Makes the fields of a frame and lays them out in its grid from `first_row` and `first_pair` on.
  void place_fields(const MasterFrame& mf, QGridLayout* grid, int first_row, int first_pair);
  void fill_lists();
  void country_captions();
  // Field checks (frm_employee_master_checks.cpp)
  void install_checks();
  bool check_text_field(const MasterField& f);
  bool check_list(const QString& control);
  bool check_date(const QString& control);
  bool check_identity(int index);
  bool check_statutory_number(UniqueNumber number);
  bool last_name_left();
  // Leaving the payment mode moves to the field that comes next for it.
  void after_payment_mode(bool leaving = false);
  void after_overtime_basis();
  void after_contract();
  void copy_address(const QString& control);
  void next_tab(int tab);
  // Modes and saving (frm_employee_master.cpp)
  void become_casual();
  void load_list();
  void set_fields_enabled(bool on);
  void set_companion_buttons(bool on);
  void clear_fields();
  bool code_left();
  bool name_left();
  void show_employee(const Employee& e);
  void show_photograph(const QString& code);
  Employee read_employee() const;
  QString number_fields_problem();
  std::optional<QString> typed_code();
  bool save();
  void companions();
  void companion_closed();
  // Asked before the casual form replaces an entry that is not saved; true to give it up.
  bool give_up_entry();
  void end_update();
  QWidget* open_companion(const QString& window_name);
  // The master, disabled while its follow-on window is open, never stands in front of it: the
  // desktop may hand it the activation back (after a message box, or on a click).
  void frame_activated(QMdiSubWindow* frame);
  QDateEdit* date(int index) const;

  std::shared_ptr<const SalaryHeadLists> heads_;
  CompanySettings company_;
  CodeSettings codes_;
  FieldMap fields_;
  QList<Employee> employees_;
  Employee current_;
  Recordset totals_;
  bool shown_ = false;
  bool adding_ = false;
  bool casual_ = false;
  QString regular_title_;
  CompanionStep step_ = CompanionStep::None;
  QPointer<QWidget> companion_;
};
