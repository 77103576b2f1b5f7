// A user who signed in and finds the company without employees: everything from the main menu.
#include "employees/windows/frm_employee_change.h"
#include "employees/windows/frm_employee_master.h"
#include "employees/windows/frm_image_change.h"

#include "common/windows/recordset_grid.h"
#include "employees/employee_window_test.h"
#include "signin/windows/mdi_start_frm.h"
#include "support/result_rows.h"

#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

namespace {

class EmployeeMainRoad : public EmployeeWindowTest {};

// Each step rests on the one before: the save fixes the code QEL1, the photograph is stored under
// that code, and the revision window opens for it. Reordering the steps breaks the later checks.
TEST_F(EmployeeMainRoad, AddsAnEmployeeGivesASalaryAttachesAPhotographThenFindsChangesAndTriesToDelete)
{
  // add_head() also adds a column to employee_change, which is why the salary query further down
  // can ask for basic and hra by name.
  add_head(QStringLiteral("A"), QStringLiteral("BASIC"), 1);
  add_head(QStringLiteral("B"), QStringLiteral("HRA"), 2);
  // enter_every_field() types CLERK1 as the login, and a login without a row in security cannot be
  // linked to the employee.
  conn().exec(QStringLiteral("INSERT INTO security (company, username, menuoption) VALUES (1, 'CLERK1', 'Employee Master')"));
  auto* master = open<FRM_EMPLOYEE_MASTER>(QStringLiteral("MENU_EMPLOYEE_MASTER"));
  ASSERT_NE(master, nullptr);
  EXPECT_EQ(master->DC_Ename->count(), 0) << "no employees yet";

  // A new employee with every field.
  click(master->BTN_Add);
  // Answers are queued before the typing starts, because the questions come up while
  // enter_every_field() is still sending keys.
  for (int i = 0; i < 11; ++i)
    c.ui->answer(msgbox::Yes); // the new list entries
  enter_every_field(master);
  c.ui->answer(msgbox::Yes); // "Update Employee Picture ?"
  click(master->BTN_Update);
  // The fixture sets the prefix QEL and the company has no employees, so the first number is 1.
  EXPECT_EQ(one(QStringLiteral("SELECT ecode FROM employee_master")), QStringLiteral("QEL1"));

  // The photograph, from the camera.
  auto* photo = qobject_cast<FRM_IMAGE_CHANGE*>(main_window().open_window(QStringLiteral("FRM_IMAGE_CHANGE")));
  ASSERT_NE(photo, nullptr);
  EXPECT_EQ(photo->lbl_ItemDescription->text(), QStringLiteral("Meera K Iyer"));
  EXPECT_FALSE(master->isEnabled());
  click(photo->BTN_StartCam);
  // Queued before the picture is saved, since that click leads straight to the salary question and
  // a Yes there opens the revision window.
  c.ui->answer(msgbox::Yes); // then "Add Salary Details?"
  click(photo->BTN_SAVECAM);
  settle();
  EXPECT_FALSE(conn().exec(QStringLiteral("SELECT pict FROM pics WHERE code = 'QEL1'")).value(0, 0).toBytes().isEmpty());

  // The salary, in the revision window the master opened over itself.
  auto* revision = qobject_cast<FRM_EMPLOYEE_CHANGE*>(main_window().open_window(QStringLiteral("FRM_EMPLOYEE_CHANGE")));
  ASSERT_NE(revision, nullptr);
  EXPECT_EQ(c.ui->texts().last(), QStringLiteral("Add Salary Details?"));
  EXPECT_EQ(revision->txt_Ecode->text(), QStringLiteral("QEL1"));
  EXPECT_EQ(revision->DC_NAME->currentText(), QStringLiteral("Meera K Iyer"));
  EXPECT_FALSE(revision->FRAM_ID->isEnabled());
  EXPECT_FALSE(main_window().menu_item(QStringLiteral("MENU_SUBSEQUENT"))->isEnabled());
  click(revision->BTN_Add);
  EXPECT_EQ(revision->CMB_GRADE->currentText(), QStringLiteral("G1")) << "the posting of the employee record";
  revision->TXT[0]->setText(QStringLiteral("25000"));
  revision->TXT[1]->setText(QStringLiteral("10000"));
  click(revision->BTN_Update);
  screenshot(QStringLiteral("main_road_revision"));
  // Both answers are queued after Update and before Cancel, so the two questions belong to leaving
  // the window.
  c.ui->answer(msgbox::No); // "Add Qualification Details?"
  c.ui->answer(msgbox::No); // "Add Family Details?"
  click(revision->BTN_Cancel); // over the master, Cancel closes the window
  settle();
  EXPECT_EQ(main_window().open_window(QStringLiteral("FRM_EMPLOYEE_CHANGE")), nullptr);
  EXPECT_TRUE(master->isEnabled());
  // Fifteen answers were queued: 11 for list entries, 1 for the picture, 1 for the salary and 2 on
  // leaving. One left over would mean that a question did not come up.
  EXPECT_TRUE(c.ui->script_used_up());
  // wet is the open end date, so the revision has no end yet. G1 was typed as "g1" in the employee
  // record and carried over.
  EXPECT_EQ(rows_of(conn(), QStringLiteral("SELECT ecode, chgdate, wet, egrade, basic, hra FROM employee_change")),
            (Rows{{"QEL1", "2025-03-01", "2078-12-31", "G1", "25000", "10000"}}));

  // The list names the employee; found by name, shown with the photograph, changed.
  ASSERT_EQ(master->DC_Ename->count(), 1);
  type(master->DC_Ename, QStringLiteral("Meera K Iyer"));
  fill();
  ASSERT_NE(master->shown(), nullptr);
  EXPECT_EQ(master->txt_Ecode->text(), QStringLiteral("QEL1"));
  EXPECT_FALSE(master->IMG_EMP->pixmap().isNull());
  EXPECT_EQ(master->CMB_LOGIN_ID->currentText(), QStringLiteral("CLERK1"));
  screenshot(QStringLiteral("main_road_found"));
  click(master->BTN_Edit);
  EXPECT_FALSE(master->CMB_LOGIN_ID->isEnabled()) << "a linked login is not changed here";
  master->SSTAB_PM->setCurrentIndex(1);
  // The old value 77 is selected first so that the keys replace it; otherwise the field would end
  // up holding both numbers.
  master->box(QStringLiteral("TXT_MCNCOD"))->setFocus();
  master->box(QStringLiteral("TXT_MCNCOD"))->selectAll();
  QTest::keyClicks(master->box(QStringLiteral("TXT_MCNCOD")), QStringLiteral("88"));
  click(master->BTN_Update);
  // Only the machine code differs from the first save; the name and the salary account come
  // through the edit unchanged.
  EXPECT_EQ(rows_of(conn(), QStringLiteral("SELECT mccode, fname, salaryac FROM employee_master")),
            (Rows{{"88", "Meera", "SALARQEL1"}}));
  EXPECT_EQ(one(QStringLiteral("SELECT count(*) FROM acname")), QStringLiteral("3")) << "the accounts are not made again";

  // Found by code; employees are never deleted.
  type(master->txt_Ecode, QStringLiteral("qel1"));
  // The code was typed in lower case, and the lookup still has to find QEL1.
  press_enter();
  click(master->BTN_Delete);
  EXPECT_EQ(c.ui->texts().last(), QStringLiteral("CANNOT Delete Employee"));
  EXPECT_EQ(one(QStringLiteral("SELECT count(*) FROM employee_master")), QStringLiteral("1"));
  click(master->BTN_EXIT);
  settle();
  EXPECT_EQ(frame_count(), 0);
  EXPECT_TRUE(main_window().menu_item(QStringLiteral("MENU_EMPLOYEE_MASTER"))->isEnabled());
}

} // namespace
