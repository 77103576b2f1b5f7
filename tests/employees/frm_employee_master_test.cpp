/*
 * Drives the employee master window through its menu, keys, clicks and message boxes, then checks
 * the focus, the texts shown and the rows left in the database. Each test first inserts the rows
 * it needs, opens the window, queues the answers its questions will get, and only then acts,
 * because a question is answered from that queue the moment it comes up. Waiting events are worked
 * off with settle() before the focus or an open list is judged. The tests cover lookup, adding,
 * refused fields, casual workers, locks held elsewhere, the totals tab and keys typed ahead.
 */
#include "employees/windows/frm_employee_master.h"

#include "common/windows/recordset_grid.h"
#include "db/advisory_locks.h"
#include "employees/employee_window_test.h"
#include "signin/windows/mdi_start_frm.h"
#include "support/lock_held_elsewhere.h"
#include "support/result_rows.h"
#include "support/windows/typed_ahead.h"

#include <QAction>
#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include <functional>

namespace {

// Adds to the employee fixture what these tests share: opening the window from its menu, a login
// that can be linked to an employee, and queued Yes answers.
class EmployeeMasterWindow : public EmployeeWindowTest {
protected:
  // The result can be null when the window did not open, so the tests assert on it before they
  // touch a field.
  FRM_EMPLOYEE_MASTER* open_master() { return open<FRM_EMPLOYEE_MASTER>(QStringLiteral("MENU_EMPLOYEE_MASTER")); }
  void clerk_login()
  {
    // The same user name is entered in companies 1 and 2, both without an employee code. After a
    // save in company 1, the row of company 2 shows whether the link stayed inside the company.
    conn().exec(QStringLiteral("INSERT INTO security (company, username, menuoption) VALUES (1, 'CLERK1', 'Employee Master'), "
                               "(2, 'CLERK1', 'Employee Master')"));
  }
  // Queues the answers ahead of the questions. Queue as many as will be asked: a test that ends
  // with script_used_up() fails when some are left over.
  static void answer_yes(TestContext& t, int times)
  {
    for (int i = 0; i < times; ++i)
      t.ui->answer(msgbox::Yes);
  }
};

// Looks an employee up by code and then by name, with an unknown code and a refused delete in
// between.
TEST_F(EmployeeMasterWindow, OpensFromTheMenuAndFindsAnEmployeeByCodeOrName)
{
  add_employee(QStringLiteral("QEL1"), QStringLiteral("Asha"), QStringLiteral("Rao"));
  add_employee(QStringLiteral("QEL2"), QStringLiteral("Vinod"), QStringLiteral("Shah"));
  // The casual worker is there to be left out: the name list must hold 2 of the 3 employees, while
  // the table count after the refused delete is still 3.
  add_employee(QStringLiteral("CW1"), QStringLiteral("Casual"), QStringLiteral("Hand"), QDate(2020, 4, 1), true);
  FRM_EMPLOYEE_MASTER* w = open_master();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->windowTitle(), QStringLiteral("Employee Master Salary Month  March-2025"));
  EXPECT_FALSE(main_window().menu_item(QStringLiteral("MENU_EMPLOYEE_MASTER"))->isEnabled());
  EXPECT_EQ(focused(), w->txt_Ecode);
  EXPECT_EQ(w->DC_Ename->count(), 2) << "regular employees only";
  screenshot(QStringLiteral("frm_employee_master_opened"));

  // An unknown code is refused and cleared, and no employee is shown. It is typed in small
  // letters, as is the valid code after it, so the lookup must not depend on the case.
  type(w->txt_Ecode, QStringLiteral("qel9"));
  press_enter();
  EXPECT_EQ(c.ui->texts().last(), QStringLiteral("Invalid Employee Code"));
  EXPECT_TRUE(w->txt_Ecode->text().isEmpty());
  EXPECT_EQ(w->shown(), nullptr);

  type(w->txt_Ecode, QStringLiteral("qel1"));
  press_enter();
  ASSERT_NE(w->shown(), nullptr);
  // Two blanks stand between the names because the middle name is empty: first, blank, nothing,
  // blank, last. With a middle name the same pattern gives "Meera K Iyer". A name typed to find an
  // employee needs both blanks too.
  EXPECT_EQ(w->DC_Ename->currentText(), QStringLiteral("Asha  Rao"));
  EXPECT_EQ(w->box(QStringLiteral("TXT_Lname"))->text(), QStringLiteral("Rao"));
  EXPECT_FALSE(w->box(QStringLiteral("TXT_Lname"))->isEnabled()) << "shown, not being changed";
  EXPECT_EQ(focused(), w->BTN_Edit);
  EXPECT_FALSE(w->BTN_Add->isVisible());
  screenshot(QStringLiteral("frm_employee_master_shown"));
  // Tab 0 was in front for the picture before, so the loop starts at 1. These pictures are for the
  // eye; nothing is asserted on the tabs here.
  for (int tab = 1; tab <= 3; ++tab) {
    w->SSTAB_PM->setCurrentIndex(tab);
    screenshot(QStringLiteral("frm_employee_master_tab_%1").arg(tab));
  }

  click(w->BTN_Delete);
  EXPECT_EQ(c.ui->texts().last(), QStringLiteral("CANNOT Delete Employee"));
  EXPECT_EQ(one(QStringLiteral("SELECT count(*) FROM employee_master")), QStringLiteral("3"));

  // Cancel lets go of QEL1, so the employee found next can only come from the name typed.
  click(w->BTN_Cancel);
  EXPECT_EQ(w->shown(), nullptr);
  type(w->DC_Ename, QStringLiteral("Vinod  Shah"));
  // Without a text, fill() leaves what the field holds and presses Enter, which sets off the
  // search by name.
  fill();
  ASSERT_NE(w->shown(), nullptr);
  EXPECT_EQ(w->txt_Ecode->text(), QStringLiteral("QEL2"));
}

TEST_F(EmployeeMasterWindow, ShowsThePlaceholderPhotographForAnEmployeeWithoutOne)
{
  // The install folder's placeholder, named in capitals as the attendance window names it.
  ASSERT_TRUE(QDir(home.path()).mkpath(QStringLiteral("PICTURES")));
  // Any picture that loads will do, since the test asks only whether a pixmap is shown and not
  // what is on it.
  QImage placeholder(8, 8, QImage::Format_RGB32);
  placeholder.fill(Qt::gray);
  // QImage::save() does not create folders, so PICTURES has to exist first. The capitals in the
  // name count on a file system that tells cases apart.
  ASSERT_TRUE(placeholder.save(home.filePath(QStringLiteral("PICTURES/NOIMAGE.JPG")), "JPG"));
  add_employee(QStringLiteral("QEL1"), QStringLiteral("Asha"), QStringLiteral("Rao"));
  FRM_EMPLOYEE_MASTER* w = open_master();
  ASSERT_NE(w, nullptr);
  type(w->txt_Ecode, QStringLiteral("QEL1"));
  press_enter();
  ASSERT_NE(w->shown(), nullptr);
  EXPECT_FALSE(w->IMG_EMP->pixmap().isNull());
}

// Enters one complete employee and compares the stored columns, the ledger accounts, the list
// entries and the linked login with what was typed or worked out from it.
TEST_F(EmployeeMasterWindow, AddsAnEmployeeWithEveryFieldTypedAsAUserWould)
{
  clerk_login();
  FRM_EMPLOYEE_MASTER* w = open_master();
  ASSERT_NE(w, nullptr);
  click(w->BTN_Add);
  EXPECT_TRUE(w->BTN_Update->isVisible());
  EXPECT_FALSE(w->BTN_Add->isVisible());
  // 12 is the provident fund rate the company gives new employees; it stands in the field before
  // anything is typed.
  EXPECT_EQ(w->field<QLineEdit>(QStringLiteral("TXT_PFPercentage_0"))->text(), QStringLiteral("12"));
  // Has to be queued before the typing starts, as the questions come up in the middle of it. A new
  // list entry added to enter_every_field() needs one more Yes here.
  answer_yes(c, 11); // every new list entry
  enter_every_field(w);
  EXPECT_EQ(focused(), w->BTN_Update);
  w->SSTAB_PM->setCurrentIndex(0);
  screenshot(QStringLiteral("frm_employee_master_adding"));
  w->SSTAB_PM->setCurrentIndex(1);
  screenshot(QStringLiteral("frm_employee_master_adding_employment"));
  // One No for each of the four questions that follow a save: picture, salary, qualification and
  // family. A Yes would open another window over the master.
  for (int i = 0; i < 4; ++i)
    c.ui->answer(msgbox::No); // no companion window now
  click(w->BTN_Update);

  // Checks that all 15 queued answers, 11 Yes and 4 No, were asked for; a question that no longer
  // comes up is noticed here.
  EXPECT_TRUE(c.ui->script_used_up()) << c.ui->texts().join(u'|').toStdString();
  // Takes the last four texts, since the questions about new list entries come before them. Their
  // order is checked as well.
  EXPECT_EQ(c.ui->texts().mid(c.ui->texts().size() - 4),
            (QStringList{QStringLiteral("Update Employee Picture ?"), QStringLiteral("Add Salary Details?"),
                         QStringLiteral("Add Qualification Details?"), QStringLiteral("Add Family Details?")}));
  // Address columns come in pairs, padd1 with cadd1 and so on to the phone, and both of a pair
  // must hold the same value. The single expected row also shows that the save added one employee,
  // under the first automatic code, QEL1.
  EXPECT_EQ(
    rows_of(conn(),
            QStringLiteral(
              "SELECT ecode, casual, initial, fname, mname, lname, religon, father_name, emergencytel, edob, nationality, "
              "married, contract_employee, email, equalification, padd1, cadd1, padd2, cadd2, pcity, ccity, pstate, "
              "cstate, ppin, cpin, pphone, cphone FROM employee_master")),
    (Rows{{"QEL1",        "0",           "Mrs",        "Meera",  "K",         "Iyer",     "HINDU",
           "Ravi Iyer",   "9876543210",  "1992-06-30", "Indian", "1",         "0",        "meera.iyer@example.com",
           "GRADUATE",    "12 MG ROAD",  "12 MG ROAD", "CAMP",   "CAMP",      "PUNE",     "PUNE",
           "MAHARASHTRA", "MAHARASHTRA", "411001",     "411001", "020123456", "020123456"}}));
  // Counted from the joining day 2024-03-15, edop lies 6 months, edoc 12 months and edoi 24 months
  // later. An edol of 2078-12-31 with an empty leaving_reason stands for an employee who has not
  // left.
  EXPECT_EQ(rows_of(conn(), QStringLiteral(
              "SELECT adhar, tpin, ppno, dlno, otherid, edojgrp, edoj, edop, edoc, edol, leaving_reason, edoi, egrade, "
              "elevel, edepartment, edesignation, elocation, ecategory, eshift, time_sheet FROM employee_master")),
            (Rows{{"1234 5678 9012", "ABCDE1234F", "P1234567", "MH12 2010 0001", "SSN-77", "2024-03-15", "2024-03-15",
                   "2024-09-15", "2025-03-15", "2078-12-31", "", "2026-03-15", "G1", "L2", "ACCOUNTS", "CLERK", "PUNE",
                   "STAFF", "2ND", "TS1"}}));
  // The three account codes are a five-letter prefix and the employee code, as in SALAR + QEL1.
  // The days off in wdoff are joined with "+", and nowd has to agree with them: "0+6" is 2 days.
  EXPECT_EQ(rows_of(conn(), QStringLiteral(
              "SELECT pfno, pfpcnt, pfceling, pf_emplr_pcnt, esino, esipcnt, esi_emplr_pcnt, dependents, despensery, "
              "gratuity_pcnt, epaymentmode, bankac, bankacname, bankcode, bankname, stype, currency, currency_rate, "
              "ottype, otrate, dblot, nowd, wdoff, night_allowance, mccode, salaryac, imprestac, advanceac, euser "
              "FROM employee_master")),
            (Rows{{"12345678", "12", "1", "12", "3100123456", "0.75", "3.25", "2", "esi dispensary camp", "58", "Bank",
                   "00123456789", "Meera K Iyer", "SBIN0000123", "STATE BANK, CAMP", "MONTHLY", "INR", "1", "ACTUAL",
                   "1.5", "1", "2", "0+6", "150", "77", "SALARQEL1", "IMPREQEL1", "ADVANQEL1", "SUPERVISOR"}}));
  // Saving a regular employee also opens three ledger accounts named after the person. Sorted by
  // code they come as advance, imprest and salary.
  EXPECT_EQ(column_of(conn(), QStringLiteral("SELECT acname FROM acname ORDER BY mcode")),
            (QStringList{"Meera K Iyer (Advance)", "Meera K Iyer (Imprest)", "Meera K Iyer (Salary)"}));
  // Each type occurs once in the expected list, so sorting by type alone gives a fixed order.
  EXPECT_EQ(column_of(conn(), QStringLiteral("SELECT type || ':' || description FROM parameter ORDER BY type")),
            (QStringList{"D:ACCOUNTS", "G:G1", "H:PUNE", "I:CLERK", "J:L2", "N:STAFF", "Q:GRADUATE", "T:PUNE",
                         "U:MAHARASHTRA"}));
  // COALESCE is needed because joining a text with NULL gives NULL in SQL, and the row without an
  // employee would lose its company number too.
  EXPECT_EQ(column_of(conn(), QStringLiteral("SELECT company || ':' || COALESCE(ecode, '') FROM security ORDER BY company")),
            (QStringList{"1:QEL1", "2:"})) << "the login is linked in this company only";
  // The entry ends: the window is empty again and the new employee is in the name list.
  EXPECT_EQ(w->shown(), nullptr);
  // findText() gives -1 for a missing name, so 0 says both that the name is in the list and that
  // it comes first.
  EXPECT_EQ(w->DC_Ename->findText(QStringLiteral("Meera K Iyer")), 0);
}

// Two kinds of refusal in one entry: an identity number that belongs to someone else, and a text
// in a number field.
TEST_F(EmployeeMasterWindow, RefusesANumberHeldByAnotherEmployeeAndTextInANumberField)
{
  add_employee(QStringLiteral("QEL1"), QStringLiteral("Asha"), QStringLiteral("Rao"));
  // No WHERE is needed while QEL1 is the one employee in the table. The number is stored in
  // capitals and typed in small letters below, so the clash must be found regardless of case.
  conn().exec(QStringLiteral("UPDATE employee_master SET tpin = 'ABCDE1234F'"));
  FRM_EMPLOYEE_MASTER* w = open_master();
  ASSERT_NE(w, nullptr);
  click(w->BTN_Add);
  QLineEdit* pan = w->box(QStringLiteral("TXT_ID_1"));
  type(pan, QStringLiteral("abcde1234f"));
  press_enter();
  EXPECT_EQ(c.ui->texts().last(), QStringLiteral("PAN ABCDE1234F already Assigned to \r\rAsha  Rao (Regular Employee)"));
  EXPECT_EQ(focused(), pan) << "the focus stays";
  // The refused number has to go before the test moves on, as a refused field holds the focus. An
  // empty one lets Enter through.
  pan->clear();
  press_enter();

  // Amounts are numbers: a text that only begins with one is refused, not stored as its beginning.
  w->SSTAB_PM->setCurrentIndex(1);
  QLineEdit* pf = w->box(QStringLiteral("TXT_PFPercentage_0"));
  // The field starts with the company's 12; selecting it makes the typed text replace the rate
  // instead of joining it.
  pf->selectAll();
  type(pf, QStringLiteral("1-1"));
  press_enter();
  EXPECT_EQ(c.ui->texts().last(), QStringLiteral("PF % must be a number: 1-1"));
  EXPECT_EQ(focused(), pf);
  screenshot(QStringLiteral("frm_employee_master_refused"));
}

// Follows one refused field through Enter, a click elsewhere and a focus change by the desktop.
// After each, the field must still own the keyboard, with its text selected.
TEST_F(EmployeeMasterWindow, AFieldThatIsRefusedKeepsTheKeyboardWithItsTextSelected)
{
  // The company's first employee was saved without a time sheet: the list of time sheets is empty.
  add_employee(QStringLiteral("QEL1"), QStringLiteral("Asha"), QStringLiteral("Rao"));
  FRM_EMPLOYEE_MASTER* w = open_master();
  ASSERT_NE(w, nullptr);
  click(w->BTN_Add);
  w->SSTAB_PM->setCurrentIndex(1);
  QComboBox* shift = w->combo(QStringLiteral("CMB_Status_7"));
  QComboBox* sheet = w->combo(QStringLiteral("CMB_Status_8"));
  QLineEdit* pf = w->box(QStringLiteral("TXT_PFNUM"));
  shift->setFocus(Qt::TabFocusReason);
  settle();
  fill_at("CMB_Status_7"); // "1ST", as a new employee starts
  ASSERT_EQ(focused(), sheet);
  // No to "Add New ?" is what turns the unknown entry into a refusal; the window then says
  // "Invalid Selection" and keeps the focus.
  c.ui->answer(msgbox::No); // not a new time sheet
  fill(QStringLiteral("ts9"));
  EXPECT_EQ(c.ui->texts().mid(c.ui->texts().size() - 2),
            (QStringList{QStringLiteral("Time Sheet \"TS9\" is not in the list.\rAdd New ?"), QStringLiteral("Invalid Selection")}));
  ASSERT_EQ(focused(), sheet) << "refused";
  EXPECT_EQ(sheet->lineEdit()->selectedText(), QStringLiteral("TS9")) << "what is typed next replaces it";

  // A click on another field is the refused field's: it keeps the focus and its text stays selected.
  c.ui->answer(msgbox::No);
  // The click makes the field give its entry up for checking again, so the same question returns
  // and uses the No queued just before.
  QTest::mouseClick(pf, Qt::LeftButton);
  settle();
  ASSERT_EQ(focused(), sheet);
  EXPECT_EQ(sheet->lineEdit()->selectedText(), QStringLiteral("TS9"));

  // The desktop gives the focus of the window, active again after a message box, to another field;
  // the keys typed meanwhile still go to the refused field.
  pf->setFocus(Qt::ActiveWindowFocusReason);
  // The selected "TS9" is replaced by the first key, which is why the field ends with "01" and not
  // "TS901". The neighbours are checked too, because a stray key would show up in one of them.
  type_ahead(w, QStringLiteral("01"));
  settle();
  EXPECT_EQ(focused(), sheet);
  EXPECT_EQ(sheet->currentText(), QStringLiteral("01"));
  EXPECT_EQ(pf->text(), QString()) << "no key reached another field";
  EXPECT_EQ(shift->currentText(), QStringLiteral("1ST"));
  c.ui->answer(msgbox::Yes);
  // This time the answer is Yes, so the entry is accepted and the focus can at last move on to the
  // P.F number.
  fill(); // "01" is a new time sheet
  EXPECT_EQ(focused(), pf);
  screenshot(QStringLiteral("frm_employee_master_refused_field_kept"));
}

// On a new company there is no time sheet to choose: Enter leaves the list blank, as the save keeps
// it, instead of holding the clerk until an entry is invented.
TEST_F(EmployeeMasterWindow, EnterLeavesAnEmptyTimeSheetListBlank)
{
  FRM_EMPLOYEE_MASTER* w = open_master();
  ASSERT_NE(w, nullptr);
  click(w->BTN_Add);
  w->SSTAB_PM->setCurrentIndex(1);
  QComboBox* sheet = w->combo(QStringLiteral("CMB_Status_8"));
  // The case depends on an empty list, so this is asserted first. With entries to choose from, a
  // blank could be treated differently.
  ASSERT_EQ(sheet->count(), 0);
  sheet->setFocus(Qt::TabFocusReason);
  settle();
  // An open list would take the Enter meant for the field, so one that came up with the focus is
  // closed first.
  if (QApplication::activePopupWidget())
    close_list();
  // From here on the texts are those that Enter itself causes, and there must be none.
  c.ui->prompts.clear();
  press_enter();
  EXPECT_EQ(c.ui->texts(), QStringList());
  EXPECT_EQ(focused(), w->box(QStringLiteral("TXT_PFNUM")));
  EXPECT_EQ(sheet->currentText(), QString());
  screenshot(QStringLiteral("frm_employee_master_time_sheet_left_blank"));
}

TEST_F(EmployeeMasterWindow, ThePfNumberMayBeLeftBlankAndSaysWhichCharactersItRefuses)
{
  FRM_EMPLOYEE_MASTER* w = open_master();
  ASSERT_NE(w, nullptr);
  click(w->BTN_Add);
  w->SSTAB_PM->setCurrentIndex(1);
  QLineEdit* pf = w->box(QStringLiteral("TXT_PFNUM"));
  pf->setFocus(Qt::TabFocusReason);
  settle();
  // A blank P.F number is remarked on but not refused: the message appears and the focus still
  // goes on to the percentage.
  fill_at("TXT_PFNUM");
  EXPECT_EQ(c.ui->texts().last(), QStringLiteral("P.F Number cannot be Blank"));
  EXPECT_EQ(focused(), w->box(QStringLiteral("TXT_PFPercentage_0"))) << "a blank number may be left";

  c.ui->prompts.clear();
  // Each character is judged as it is typed, so "MH/12" brings three messages, for M, H and the
  // slash, in that order, and leaves "12" in the field.
  type(pf, QStringLiteral("MH/12"));
  EXPECT_EQ(c.ui->texts(),
            (QStringList{QStringLiteral("The P.F Number is a number here: it takes digits, \".\" and \"-\", not \"M\"."),
                         QStringLiteral("The P.F Number is a number here: it takes digits, \".\" and \"-\", not \"H\"."),
                         QStringLiteral("The P.F Number is a number here: it takes digits, \".\" and \"-\", not \"/\".")}))
    << "nothing is dropped without a word";
  EXPECT_EQ(pf->text(), QStringLiteral("12"));
}

TEST_F(EmployeeMasterWindow, ATypedCodeIsAskedForAndCancelGivesUpTheSave)
{
  // With automatic codes switched off, Update has to ask the user for the employee code before it
  // can save.
  conn().exec(QStringLiteral("UPDATE pay_setup SET auto_emp_code = 0"));
  add_employee(QStringLiteral("E7"), QStringLiteral("Asha"), QStringLiteral("Rao"));
  FRM_EMPLOYEE_MASTER* w = open_master();
  ASSERT_NE(w, nullptr);
  click(w->BTN_Add);
  type(w->box(QStringLiteral("TXT_Fname")), QStringLiteral("Kiran"));
  type(w->box(QStringLiteral("TXT_Lname")), QStringLiteral("Das"));
  // An empty reply is not the same as Cancel: it is refused and the code is asked for again, while
  // cancel_input() ends the save.
  c.ui->reply(QString());       // OK on an empty box
  // The blanks are trimmed and the letter is raised, so " e7 " is recognised as E7, the code Asha
  // Rao already has.
  c.ui->reply(QStringLiteral(" e7 "));
  // The code is 20 characters long and the limit is 10. It has no refusal text of its own; the
  // text naming the limit is shown again.
  c.ui->reply(QStringLiteral("CODE-LONGER-THAN-TEN"));
  c.ui->cancel_input();
  click(w->BTN_Update);
  EXPECT_EQ(c.ui->texts(), (QStringList{"Employee Code (Max 10 Digits)", "Please Enter Numbers Only",
                                        "Employee Code (Max 10 Digits)", "Employee Code E7 Already Assigned to Asha  Rao",
                                        "Employee Code (Max 10 Digits)", "Employee Code (Max 10 Digits)",
                                        "Employee Code (Max 10 Digits)"}));
  EXPECT_EQ(one(QStringLiteral("SELECT count(*) FROM employee_master")), QStringLiteral("1")) << "nothing saved";
  EXPECT_TRUE(w->adding()) << "the entry stays for the user";
  EXPECT_EQ(w->box(QStringLiteral("TXT_Lname"))->text(), QStringLiteral("Das"));

  // Update runs a second time on the entry that was kept. "e8" is free and is stored as E8, and
  // the four questions after the save then take the four No answers.
  c.ui->reply(QStringLiteral("e8"));
  for (int i = 0; i < 4; ++i)
    c.ui->answer(msgbox::No);
  click(w->BTN_Update);
  EXPECT_EQ(one(QStringLiteral("SELECT ecode FROM employee_master WHERE fname = 'Kiran'")), QStringLiteral("E8"));
}

// Paying in cash leads a new employee on to the overtime basis, whose list F4 opens with its first
// entry, "N/A", highlighted: Enter there takes it and goes on, whether the key reaches the list or
// the field, without "Over Time type Cannot be Blank".
TEST_F(EmployeeMasterWindow, EnterOnTheJustOpenedOvertimeListTakesItsHighlightedEntry)
{
  // No employee or list entry is set up: the overtime basis offers "N/A" on a new company as well.
  FRM_EMPLOYEE_MASTER* w = open_master();
  ASSERT_NE(w, nullptr);
  click(w->BTN_Add);
  w->SSTAB_PM->setCurrentIndex(1);
  QComboBox* mode = w->field<QComboBox>(QStringLiteral("cmb_Mode"));
  mode->setFocus(Qt::TabFocusReason);
  settle();
  fill(QStringLiteral("Cash"));
  QComboBox* basis = w->field<QComboBox>(QStringLiteral("CMB_OTType"));
  ASSERT_EQ(focused(), basis);
  EXPECT_FALSE(basis->view()->isVisible()) << "reached, the list stays shut";
  QTest::keyClick(basis, Qt::Key_F4);
  settle();
  ASSERT_TRUE(basis->view()->isVisible());
  // Opening the list only highlights "N/A" and leaves the field's own text empty. Without the
  // Enter that follows, nothing would have been chosen.
  EXPECT_EQ(basis->currentText(), QString());
  EXPECT_EQ(basis->view()->currentIndex().data().toString(), QStringLiteral("N/A"));
  screenshot(QStringLiteral("frm_employee_master_overtime_list_open"));
  // The key is sent to the field although its list is open, so the field itself must take the
  // highlighted entry and shut the list.
  QTest::keyClick(basis, Qt::Key_Return);
  settle();
  EXPECT_EQ(c.ui->texts(), QStringList());
  EXPECT_EQ(basis->currentText(), QStringLiteral("N/A"));
  EXPECT_FALSE(basis->view()->isVisible());
  EXPECT_EQ(focused(), w->field<QCheckBox>(QStringLiteral("CHK_DBLOT"))) << "on past the rate, which N/A needs not";
  EXPECT_EQ(w->box(QStringLiteral("TXT_OTRate"))->text(), QStringLiteral("0"));
}

// Keys typed ahead of the program each reach the field they were meant for: a list reached with
// Enter stays shut, so it cannot take the keys of its own field or of the next one.
TEST_F(EmployeeMasterWindow, KeysTypedAheadThroughGradeAndLevelLandInEach)
{
  // Both grades and levels exist beforehand. An unknown one would bring up "Add New ?" and break
  // into the typing.
  conn().exec(QStringLiteral("INSERT INTO parameter (type, code, description) VALUES ('G', 1, 'G1'), ('G', 2, 'G2'), "
                             "('J', 1, 'L1'), ('J', 2, 'L2')"));
  FRM_EMPLOYEE_MASTER* w = open_master();
  ASSERT_NE(w, nullptr);
  add_on_to_grade(w); // where the clerk goes on typing at speed
  c.ui->prompts.clear();
  // Each "\n" is an Enter. All six keys are waiting before the window handles the first, so Level
  // must be ready for "L2" as soon as the Enter after "G1" is handled.
  type_ahead(w, QStringLiteral("G1\nL2\n"));
  settle();
  EXPECT_EQ(w->combo(QStringLiteral("CMB_Status_5"))->currentText(), QStringLiteral("G1"));
  EXPECT_EQ(w->combo(QStringLiteral("CMB_Status_6"))->currentText(), QStringLiteral("L2"));
  EXPECT_EQ(c.ui->texts(), QStringList()) << "no \"Add New ?\"";
  EXPECT_EQ(focused(), w->combo(QStringLiteral("CMB_Status_3")));
  EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
  screenshot(QStringLiteral("frm_employee_master_typed_ahead_grade_level"));
}

// The same window serves both menu entries, so choosing the casual one turns the open window over.
// The test answers the question before that once with No and once with Yes.
TEST_F(EmployeeMasterWindow, CasualWorkerMasterAsksBeforeItDropsAnEntryThatIsNotSaved)
{
  FRM_EMPLOYEE_MASTER* w = open_master();
  ASSERT_NE(w, nullptr);
  click(w->BTN_Add);
  type(w->box(QStringLiteral("TXT_Fname")), QStringLiteral("Kiran"));

  c.ui->answer(msgbox::No);
  // open_window() returns the window already open, here still the regular form with its entry. The
  // comparison with w shows that no second window was made.
  EXPECT_EQ(open_window(QStringLiteral("MENU_CASUAL_WORKER_MASTER")), w);
  ASSERT_EQ(c.ui->prompts.size(), 1);
  EXPECT_EQ(c.ui->prompts[0].text, QStringLiteral("The employee being added is not saved. Give up the changes and open "
                                                  "the Casual Worker Master?"));
  // The second button is the default, so a careless Enter means No and keeps the entry.
  EXPECT_EQ(c.ui->prompts[0].style, msgbox::YesNo | msgbox::Question | msgbox::DefaultButton2);
  EXPECT_FALSE(w->casual_form());
  EXPECT_TRUE(w->adding());
  EXPECT_EQ(w->box(QStringLiteral("TXT_Fname"))->text(), QStringLiteral("Kiran")) << "the entry is kept";
  EXPECT_TRUE(w->windowTitle().startsWith(QStringLiteral("Employee Master Salary Month"))) << w->windowTitle().toStdString();

  // Yes gives the entry up: the form turns casual, the name is empty and the table still has no
  // employee.
  c.ui->answer(msgbox::Yes);
  EXPECT_EQ(open_window(QStringLiteral("MENU_CASUAL_WORKER_MASTER")), w);
  EXPECT_TRUE(w->casual_form());
  EXPECT_FALSE(w->adding());
  EXPECT_TRUE(w->box(QStringLiteral("TXT_Fname"))->text().isEmpty());
  EXPECT_EQ(one(QStringLiteral("SELECT count(*) FROM employee_master")), QStringLiteral("0"));
  EXPECT_TRUE(c.ui->script_used_up());
}

TEST_F(EmployeeMasterWindow, ACasualWorkerIsKeptUnderItsIdentityNumber)
{
  QWidget* opened = open_window(QStringLiteral("MENU_CASUAL_WORKER_MASTER"));
  // The cast gives null for a window of another class as well as for none, so a single assertion
  // covers both.
  auto* w = qobject_cast<FRM_EMPLOYEE_MASTER*>(opened);
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(w->casual_form());
  EXPECT_EQ(w->SSTAB_PM->tabText(0), QStringLiteral("Casual Employee Details"));
  EXPECT_FALSE(w->SSTAB_PM->isTabVisible(1));
  EXPECT_FALSE(w->BTN_SALARY->isVisible());
  // The entry stays enabled while its window is open, unlike "Employee Master", which is disabled
  // by opening it.
  EXPECT_TRUE(main_window().menu_item(QStringLiteral("MENU_CASUAL_WORKER_MASTER"))->isEnabled());
  click(w->BTN_Add);
  type(w->box(QStringLiteral("TXT_Fname")), QStringLiteral("Ramu"));
  type(w->box(QStringLiteral("TXT_Lname")), QStringLiteral("Kaka"));
  // Without an identity number there is nothing to keep the worker under, so the first Update is
  // refused; the names typed remain for the second.
  click(w->BTN_Update);
  EXPECT_EQ(c.ui->texts().last(), QStringLiteral("Adhar Number cannot be Blank"));
  type(w->box(QStringLiteral("TXT_ID_0")), QStringLiteral("cw-4455"));
  // One answer is enough here: salary, qualification and family are not asked about for a casual
  // worker.
  c.ui->answer(msgbox::No);
  click(w->BTN_Update);
  EXPECT_EQ(c.ui->texts().last(), QStringLiteral("Update Employee Picture ?")) << "the only question";
  // The identity number, raised to capitals, becomes the employee code. An empty salaryac shows
  // that no salary account was linked, as one is for a regular employee.
  EXPECT_EQ(rows_of(conn(), QStringLiteral("SELECT ecode, casual, COALESCE(salaryac, '') FROM employee_master")),
            (Rows{{"CW-4455", "1", ""}}));
  screenshot(QStringLiteral("frm_employee_master_casual"));
}

TEST_F(EmployeeMasterWindow, ThePictureWindowAskedForAfterUpdateComesToTheFrontWithTheFocus)
{
  auto* w = qobject_cast<FRM_EMPLOYEE_MASTER*>(open_window(QStringLiteral("MENU_CASUAL_WORKER_MASTER")));
  ASSERT_NE(w, nullptr);
  click(w->BTN_Add);
  type(w->box(QStringLiteral("TXT_Fname")), QStringLiteral("Ramu"));
  type(w->box(QStringLiteral("TXT_Lname")), QStringLiteral("Kaka"));
  type(w->box(QStringLiteral("TXT_ID_0")), QStringLiteral("cw-4455"));
  // Yes opens the picture window straight from the save, so the focus has to pass from a window
  // that is being disabled.
  c.ui->answer(msgbox::Yes); // "Update Employee Picture ?"
  click(w->BTN_Update);
  settle();
  QWidget* photo = main_window().open_window(QStringLiteral("FRM_IMAGE_CHANGE"));
  ASSERT_NE(photo, nullptr);
  EXPECT_FALSE(w->isEnabled());
  // A window inside a QMdiArea sits in a QMdiSubWindow frame. The area counts that frame as
  // active, not the window within it, so the comparison is made with the frame.
  auto* frame = qobject_cast<QMdiSubWindow*>(photo->parentWidget());
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(frame->mdiArea()->activeSubWindow(), frame) << "in front of the master it was opened from";
  ASSERT_NE(focused(), nullptr);
  EXPECT_TRUE(photo->isAncestorOf(focused())) << "keys go to it, not to the disabled master";
  screenshot(QStringLiteral("frm_employee_master_picture_in_front"));
}

TEST_F(EmployeeMasterWindow, AClickOnATabWhileAFieldsListIsOpenGoesToTheTab)
{
  conn().exec(QStringLiteral("INSERT INTO acname (mcode, acname, control) VALUES ('A030801', 'Salary Payable', 'A030801')"));
  add_employee(QStringLiteral("QEL1"), QStringLiteral("Asha"), QStringLiteral("Rao"));
  FRM_EMPLOYEE_MASTER* w = open_master();
  ASSERT_NE(w, nullptr);
  type(w->txt_Ecode, QStringLiteral("QEL1"));
  press_enter();
  click(w->BTN_Edit);
  ASSERT_EQ(focused(), w->combo(QStringLiteral("CMB_INITIAL")));
  QTest::keyClick(focused(), Qt::Key_F4);
  settle();
  QWidget* list = QApplication::activePopupWidget();
  ASSERT_NE(list, nullptr);
  // A combo box is the parent of its own popup, which proves that the open list belongs to the
  // title field and not to another one.
  ASSERT_EQ(list->parentWidget(), w->combo(QStringLiteral("CMB_INITIAL")));
  // Clicked as the desktop delivers it, to the main window, where an open list takes it first.
  QTabBar* tabs = w->SSTAB_PM->tabBar();
  QWidget& top = main_window();
  // The tab's centre is converted to the main window's coordinates, because the click goes to the
  // native window. Sent straight to the tab bar, it would pass the open list by and prove nothing.
  QTest::mouseClick(top.windowHandle(), Qt::LeftButton, {}, tabs->mapTo(&top, tabs->tabRect(2).center()));
  settle();
  EXPECT_EQ(w->SSTAB_PM->currentIndex(), 2) << "the first click is the tab's";
  // The tab's first field gets the focus from the click, not from the user arriving at it.
  EXPECT_EQ(focused(), w->combo(QStringLiteral("CMB_Imperest_0")));
  EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
  screenshot(QStringLiteral("frm_employee_master_tab_clicked"));
}

// A leaving date before months of salary not paid yet: the clerk says to delete them while another
// workstation works on the employee's pay (a salary run of the months holds it). The delete waits
// on a connection of its own, the program answering meanwhile, and the months go once the run lets
// go. Kept past the lock wait (a second, here), the clerk is told in plain words what was waited
// for, and the months stay, with no deletion logged.
TEST_F(EmployeeMasterWindow, ALeavingDatesDeleteOfLaterMonthsWaitsForTheirRunOrSaysSoInPlainWords)
{
  add_employee(QStringLiteral("QEL1"), QStringLiteral("Asha"), QStringLiteral("Rao"));
  // January is paid, February and March are not. With a leaving date of 31 January the last two
  // lie after it and may be deleted, and January must stay in both cases.
  conn().exec(QStringLiteral("INSERT INTO employee_salary (company, ecode, mth, salarytype, spaid) VALUES "
                             "(1, 'QEL1', '20250101', 'A', '20250205'), (1, 'QEL1', '20250201', 'A', NULL), "
                             "(1, 'QEL1', '20250301', 'A', NULL)"));
  c.shorten_lock_wait(QStringLiteral("1s"));
  FRM_EMPLOYEE_MASTER* w = open_master();
  ASSERT_NE(w, nullptr);
  type(w->txt_Ecode, QStringLiteral("QEL1"));
  press_enter();
  click(w->BTN_Edit);
  w->SSTAB_PM->setCurrentIndex(1);
  settle();
  const QString asked = QStringLiteral("Salary Processed after Date of Leaving\rDelete Future Salary Records ?");
  const struct {
    const char* label;
    LockHeldElsewhere::Holds holds;
    QStringList told;
    QString months;
  } cases[] = {
    {"held past the wait",
     LockHeldElsewhere::Holds::PastTheWait,
     {asked, QStringLiteral("Another workstation is using the pay of QEL1 (a salary run of its months, or a change of "
                            "its salary, loans or leave). Nothing was changed: try again when it has finished.")},
     QStringLiteral("2025-01-01,2025-02-01,2025-03-01")},
    {"let go while it waits", LockHeldElsewhere::Holds::UntilWaitedFor, {asked}, QStringLiteral("2025-01-01")},
  };
  // The order of the cases matters. The first leaves all three months in place for the second to
  // delete, and the log count is 0 after the first and 1 after the second.
  for (const auto& k : cases) {
    SCOPED_TRACE(k.label);
    c.ui->prompts.clear();
    // Holds the employee's pay lock for one pass; it is gone before the next pass takes the same
    // lock.
    LockHeldElsewhere month_run(c.database, db::employee_pay_lock(1, QStringLiteral("QEL1")), k.holds);
    const QString shot = QStringLiteral("frm_employee_master_leaving_")
                         + QString::fromLatin1(k.label).replace(u' ', u'_');
    // Runs while the delete is waiting, so the picture shows the window at that moment. That it
    // can be called at all rests on the program still handling events.
    month_run.while_waited = [&] { screenshot_as_painted(shot + QStringLiteral("_waiting")); };
    QDateEdit* leaving = w->field<QDateEdit>(QStringLiteral("DTP_Dates_4"));
    leaving->setFocus();
    // Set anew in each pass, so the field is left with the same date whatever became of the first
    // try.
    leaving->setDate(QDate(2025, 1, 31));
    c.ui->answer(msgbox::Yes);
    fill_at("DTP_Dates_4");
    EXPECT_TRUE(month_run.waited_for()) << "the program did not answer while the delete waited";
    screenshot(shot);
    EXPECT_EQ(c.ui->texts(), k.told);
    EXPECT_EQ(one(QStringLiteral("SELECT string_agg(mth::text, ',' ORDER BY mth) FROM employee_salary")), k.months);
    // Two texts mean the delete was turned away, and no deletion may be logged; one text, the
    // question alone, means it went through.
    EXPECT_EQ(one(QStringLiteral("SELECT count(*) FROM work_log WHERE action_log LIKE 'DELETED SALARY RECORDS%'")),
              k.told.size() == 1 ? QStringLiteral("1") : QStringLiteral("0"));
  }
}

TEST_F(EmployeeMasterWindow, TheTotalsTabSumsTheEmployeesSalaryRowsAsGrouped)
{
  add_head(QStringLiteral("A"), QStringLiteral("BASIC"), 1);
  add_employee(QStringLiteral("QEL1"), QStringLiteral("Asha"), QStringLiteral("Rao"));
  // The rows differ in month, salary type and company, so each has its part in the grouping. The
  // 999 of company 2 is there to show up in a sum that forgets the company.
  conn().exec(QStringLiteral("INSERT INTO employee_salary (company, ecode, mth, salarytype, basic, obasic) VALUES "
                             "(1, 'QEL1', '20240101', 'A', 100, 120), (1, 'QEL1', '20240101', 'S', 10, 0), "
                             "(1, 'QEL1', '20240201', 'A', 100, 120), (2, 'QEL1', '20240201', 'A', 999, 999)"));
  auto* w = open<FRM_EMPLOYEE_MASTER>(QStringLiteral("MENU_EMPLOYEE_MASTER"));
  ASSERT_NE(w, nullptr);
  type(w->txt_Ecode, QStringLiteral("QEL1"));
  press_enter();
  EXPECT_EQ(w->DTP_MIS[0]->date(), QDate(2023, 1, 1));
  EXPECT_EQ(shown_headings(w->DBG_MIS), (QStringList{"Month", "Salary Type", "Actual BASIC", "Paid BASIC"}));
  // Company 1 gives three groups: January regular, January arrear and February regular. The arrear
  // row, type 'S', is therefore at index 1.
  ASSERT_EQ(w->DBG_MIS->row_count(), 3) << "by month and salary type";
  EXPECT_EQ(w->DBG_MIS->value(1, QStringLiteral("Salary Type")).toString(), QStringLiteral("Salary Arrear"));
  w->SSTAB_PM->setCurrentIndex(3);
  screenshot(QStringLiteral("frm_employee_master_totals"));
  // Choosing another grouping changes nothing until BTN_MIS is clicked; the three rows then become
  // one.
  click(w->OPT_MIS[0]);
  click(w->BTN_MIS);
  ASSERT_EQ(w->DBG_MIS->row_count(), 1);
  // 100 + 10 + 100 = 210. With the row of company 2 it would be 1209.
  EXPECT_EQ(w->DBG_MIS->value(0, QStringLiteral("Paid BASIC")).toDouble(), 210) << "this company's rows only";
}

} // namespace

namespace {

// A tab reached by a click or by Ctrl+Tab gives the focus to its first field, on every entry, not
// to the field of it used last: the joining day typed after reaching Employment goes into it.
TEST_F(EmployeeMasterWindow, ATabReachedByAClickOrCtrlTabGivesTheFocusToItsFirstField)
{
  FRM_EMPLOYEE_MASTER* w = open_master();
  ASSERT_NE(w, nullptr);
  QTabBar* tabs = w->SSTAB_PM->tabBar();
  QWidget& top = main_window();
  // Both ways take the tab to reach, so one loop can run the same steps with either. Index 0 is
  // the click and 1 is Ctrl+Tab, matching way_names.
  const std::function<void(int)> ways[] = {
    [&](int tab) {
      QTest::mouseClick(top.windowHandle(), Qt::LeftButton, {}, tabs->mapTo(&top, tabs->tabRect(tab).center()));
    },
    [&](int tab) {
      // Ctrl+Tab moves one tab onward and Shift turns it back, so this works between neighbours: 0
      // to 1 without Shift, 1 to 0 with it.
      const Qt::KeyboardModifiers back = tab > w->SSTAB_PM->currentIndex() ? Qt::NoModifier : Qt::ShiftModifier;
      QTest::keyClick(focused(), Qt::Key_Tab, Qt::ControlModifier | back);
    },
  };
  const char* way_names[] = {"a click", "Ctrl+Tab"};
  QDateEdit* joined_group = w->field<QDateEdit>(QStringLiteral("DTP_Dates_6"));
  for (int way = 0; way < 2; ++way) {
    // Alt+A starts a new entry from the keyboard; the visible Update button confirms that it did.
    QTest::keyClick(focused(), Qt::Key_A, Qt::AltModifier); // the next employee
    settle();
    ASSERT_TRUE(w->BTN_Update->isVisible()) << way_names[way];
    // Two rounds are needed. On the second, the tab has a field used last, CMB_SalaryType, and the
    // focus must still go to the first field.
    for (int entry = 0; entry < 2; ++entry) {
      ways[way](1);
      settle();
      EXPECT_EQ(focused(), joined_group) << way_names[way] << ", entry " << entry;
      // The clerk goes on down the tab and then back to the first.
      w->combo(QStringLiteral("CMB_SalaryType"))->setFocus(Qt::MouseFocusReason);
      settle();
      ways[way](0);
      settle();
      EXPECT_EQ(focused(), w->combo(QStringLiteral("CMB_INITIAL"))) << way_names[way] << ", entry " << entry;
    }
    ways[way](1);
    settle();
    // Day, month and year are typed without separators, and Enter moves from the group joining day
    // to the joining day. Both must end as 16 December 2026, so neither date may lose a key to the
    // other.
    type_ahead(w, QStringLiteral("16122026\n16122026\n"));
    settle();
    EXPECT_EQ(joined_group->date(), QDate(2026, 12, 16)) << way_names[way];
    EXPECT_EQ(w->field<QDateEdit>(QStringLiteral("DTP_Dates_1"))->date(), QDate(2026, 12, 16)) << way_names[way];
    EXPECT_EQ(c.ui->texts(), QStringList()) << way_names[way];
    screenshot(QStringLiteral("frm_employee_master_employment_reached_%1").arg(way));
    // Ends the entry so that the next way can start a new one, and the prompts are cleared so that
    // its check for no texts starts from nothing.
    click(w->BTN_Cancel);
    settle();
    c.ui->prompts.clear();
  }
}

// The weekdays' list shows where the keyboard is in it only while it has the focus: left with
// Tab, its line no longer looks like the field the clerk is in, and its ticks stay.
TEST_F(EmployeeMasterWindow, TheWeekDaysListShowsItsLineOnlyWhileItHasTheFocus)
{
  FRM_EMPLOYEE_MASTER* w = open_master();
  ASSERT_NE(w, nullptr);
  click(w->BTN_Add);
  w->SSTAB_PM->setCurrentIndex(1);
  settle();
  QListWidget* days = w->LST_WDOFF;
  const QRect monday = days->visualItemRect(days->item(1));
  // The click lands 4 pixels from the right end of Monday's line, away from its tick box. It moves
  // the keyboard there without ticking the day, which the last check relies on.
  QTest::mouseClick(days->viewport(), Qt::LeftButton, {}, QPoint(monday.right() - 4, monday.center().y()));
  settle();
  ASSERT_EQ(focused(), days);
  EXPECT_GT(share_in_selection_colour(days), 0.0) << "the line the keyboard is on shows";
  QTest::keyClick(days, Qt::Key_Tab);
  settle();
  ASSERT_NE(focused(), days);
  EXPECT_EQ(share_in_selection_colour(days), 0.0) << "no field but the one with the focus looks like it";
  EXPECT_EQ(days->item(0)->checkState(), Qt::Checked) << "Sunday stays ticked";
  EXPECT_EQ(days->item(1)->checkState(), Qt::Unchecked);
  screenshot(QStringLiteral("frm_employee_master_week_days_left"));
}

} // namespace

namespace {

// What a message box does to the keys waiting for the program while it is up: its own event loop
// reads them, and a letter or Enter read by it never reaches a field.
class KeysReadByAQuestion final : public QObject {
public:
  // Installed on the application, the filter sees the keys of every widget. It lasts as long as
  // the object, so the object must live no longer than the question it stands for.
  KeysReadByAQuestion() { qApp->installEventFilter(this); }
  ~KeysReadByAQuestion() override { qApp->removeEventFilter(this); }

protected:
  bool eventFilter(QObject* watched, QEvent* event) override
  {
    // True ends the event here, so the key is lost as it would be in a real box. Only widgets are
    // filtered; a key on its way through a native window object is let pass and is caught at the
    // widget.
    return watched->isWidgetType() && (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease);
  }
};

// A question that interrupts typing takes only the keys typed once it is up: "L2" and Enter, typed
// ahead with "G1" Enter, go on to Level after "Add New ?" is answered.
TEST_F(EmployeeMasterWindow, KeysTypedAheadOfAnAddNewQuestionGoOnToTheNextField)
{
  // Levels are entered but grades are not: "G1" has to raise the question, and "L2" must be
  // accepted without one.
  conn().exec(QStringLiteral("INSERT INTO parameter (type, code, description) VALUES ('J', 1, 'L1'), ('J', 2, 'L2')"));
  FRM_EMPLOYEE_MASTER* w = open_master();
  ASSERT_NE(w, nullptr);
  add_on_to_grade(w);
  c.ui->prompts.clear();
  c.ui->answer(msgbox::Yes);
  // Runs while the question is up and handles the waiting events under the filter. Any typed key
  // still waiting among them would be swallowed, and "L2" would never reach Level.
  c.ui->while_message_shown = [] {
    const KeysReadByAQuestion box;
    QCoreApplication::processEvents();
  };
  type_ahead(w, QStringLiteral("G1\nL2\n"));
  settle();
  // The hook is taken off once the typing is done, so no later message swallows keys.
  c.ui->while_message_shown = nullptr;
  // Exactly one question: a second one would mean that part of "L2" went astray or that the level
  // was not recognised.
  EXPECT_EQ(c.ui->texts(), QStringList{QStringLiteral("Grade \"G1\" is not in the list.\rAdd New ?")});
  EXPECT_EQ(w->combo(QStringLiteral("CMB_Status_5"))->currentText(), QStringLiteral("G1"));
  EXPECT_EQ(w->combo(QStringLiteral("CMB_Status_6"))->currentText(), QStringLiteral("L2")) << "the keys typed ahead";
  EXPECT_EQ(focused(), w->combo(QStringLiteral("CMB_Status_3")));
  screenshot(QStringLiteral("frm_employee_master_typed_ahead_add_new"));
}

} // namespace
