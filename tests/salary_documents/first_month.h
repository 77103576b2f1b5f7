#pragma once

// A new company's first month as the README leads a new user through it, window after window of
// the main menu, on the example company that the installation's set-up makes (made today, 15 March
// 2025; the salary month is March). The steps type into the fields the focus reaches, as a user
// does; a test strings them together and checks what they left.
#include "install_folder.h"

#include "attendance/windows/frm_employee_attendence.h"
#include "employees/windows/frm_employee_change.h"
#include "employees/windows/frm_employee_master.h"
#include "payroll/windows/frm_salary_structure.h"
#include "support/windows/main_window_test.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QList>
#include <QTest>

#include <utility>

class FirstMonth : public MainWindowTest {
protected:
  FirstMonth();

  // Checks that the focus is in the named field, types over what it shows and presses Enter. A text
  // that is no entry of a list yet is asked about: the user adds it.
  void at(const char* field, const QString& text = {});
  static void click(QWidget* button);
  // No message or question since the last look.
  void no_messages(const char* step);

  // Master > Leave Master: each type (description, code) in force from 1 March 2025.
  void leave_types(const QList<std::pair<const char*, const char*>>& types);

  // One salary head through the salary structure window, field after field.
  struct Head {
    const char* type;
    const char* name;
    const char* print_name;
    bool fixed;
    const char* formula;  // empty: keyed or fixed
    const char* account;  // typed into the payable account list
    const char* contra;   // typed into the contra account list (employer contributions)
    const char* wef = "01"; // the day typed into "With Effect From"; empty: the day it proposes
  };
  void add_head(FRM_SALARY_STRUCTURE* w, const Head& h);
  // Master > Payroll Salary Structure: the heads, one after the other.
  void heads(const QList<Head>& list);

  // An employee through the employee master, field after field as Enter moves; the employee code
  // is typed when the save asks for it, and the master leads on to the salary revision, which is
  // returned open.
  struct NewEmployee {
    const char* code;
    const char* initial;
    const char* first;
    const char* last;
    const char* relative;
    const char* department;
    const char* pf_number;
    const char* bank_account;
    const char* basic;
    const char* hra;
    const char* joined = "01Jun2021"; // typed into the joining dates
  };
  FRM_EMPLOYEE_CHANGE* save_employee(FRM_EMPLOYEE_MASTER* w, const NewEmployee& e);
  // In the revision window: Add, the fields as proposed, the amounts, Update.
  void revise(FRM_EMPLOYEE_CHANGE* revision, const NewEmployee& e);
  // Over the master: Cancel closes the revision window, and the master asks on.
  void close_revision_over_master(FRM_EMPLOYEE_CHANGE* revision);

  // In the attendance window's leave list: the row of the code (or command), reached with the
  // arrow keys from the top, then Enter.
  void choose(FRM_EMPLOYEE_ATTENDENCE* w, const QString& code);
  // Marks the days from `from` to `to` of March with the leave code: the days are typed, Enter
  // moves to Apply.
  void mark(FRM_EMPLOYEE_ATTENDENCE* w, const QString& code, const char* from, const char* to);

  // The screenshots of the steps are named after it.
  QString shots = QStringLiteral("first_month");
  InstallFolder install;
};
