/*
 * Runs the shift rotation window against the test database, opened from its menu as a user would.
 * Each test starts with E1 and E2 on DAY ROTATE and a temporary home directory. The first test
 * prints, then unticks one employee before rotating, so the database shows who was moved and who
 * was not. The second opens the window for a user whose rights cover use but not adding.
 */
#include "attendance/windows/frm_employee_rotate_shift.h"

#include "attendance/attendance_fixture.h"
#include "signin/windows/mdi_start_frm.h"
#include "support/program_thread_faults.h"
#include "support/windows/main_window_test.h"

#include <QAction>
#include <QDir>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

namespace {

class RotateShiftWindow : public MainWindowTest {
protected:
  RotateShiftWindow()
  {
    // Members are built before the constructor's body runs, so the temporary path already exists
    // here, but the base class has been constructed without this variable.
    qputenv("BRIMVALETTA_HOME", home.path().toUtf8());
    QDir(home.path()).mkpath(QStringLiteral("REPORTS"));
    attendance_rows::add_all(conn());
    conn().exec(QStringLiteral("UPDATE employee_master SET eshift = 'DAY ROTATE' WHERE ecode IN ('E1', 'E2')"));
  }
  ~RotateShiftWindow() override { qunsetenv("BRIMVALETTA_HOME"); }
  QString shift_of(const char* ecode)
  {
    return conn().exec(QStringLiteral("SELECT eshift FROM employee_master WHERE ecode = $1"),
                       {Value(QString::fromLatin1(ecode))}).text(0, 0);
  }
  QTemporaryDir home;
};

TEST_F(RotateShiftWindow, RotatesTheTickedAndPrintsTheDutySheet)
{
  auto* w = open<FRM_EMPLOYEE_ROTATE_SHIFT>(QStringLiteral("MENU_ROTATE_SHIFT"));
  ASSERT_NE(w, nullptr);
  ASSERT_EQ(w->LSV_SHIFT->rowCount(), 2);
  EXPECT_EQ(w->LSV_SHIFT->item(0, 2)->text(), QStringLiteral("Asha  Rao"));
  EXPECT_EQ(w->LSV_SHIFT->item(0, 0)->checkState(), Qt::Checked);
  QTest::mouseClick(w->BTN_PRINT, Qt::LeftButton);
  settle();
  ASSERT_EQ(c.desktop->calls.size(), 1);
  EXPECT_TRUE(QFile::exists(c.desktop->calls[0].target));
  // With E2 unticked only E1 may change: E1 ends on NIGHT ROTATE and E2 stays on DAY ROTATE.
  w->LSV_SHIFT->item(1, 0)->setCheckState(Qt::Unchecked);
  screenshot(QStringLiteral("frm_employee_rotate_shift"));
  // The shifts are rotated off the program's thread.
  EXPECT_EQ(program_thread_faults([&] { QTest::mouseClick(w->BTN_ROTATE, Qt::LeftButton); }), QStringList());
  settle();
  EXPECT_EQ(c.ui->texts(), QStringList{QStringLiteral("Shift Rotation Complete")});
  EXPECT_EQ(shift_of("E1"), QStringLiteral("NIGHT ROTATE"));
  EXPECT_EQ(shift_of("E2"), QStringLiteral("DAY ROTATE"));
  EXPECT_EQ(frame_count(), 0) << "the window closes";
}

TEST_F(RotateShiftWindow, AUserWithoutTheAddRightOnlyPrints)
{
  ctx().DCMB_USERNAME = QStringLiteral("CLERK");
  // The right to add (oadd 0) governs Rotate, while printing needs no more than this row gives.
  conn().exec(QStringLiteral("INSERT INTO security (company, username, menuoption, ouse, oadd) "
                             "VALUES (1, 'CLERK', 'Rotate Shift', 1, 0)"));
  auto* w = open<FRM_EMPLOYEE_ROTATE_SHIFT>(QStringLiteral("MENU_ROTATE_SHIFT"));
  ASSERT_NE(w, nullptr);
  EXPECT_FALSE(w->BTN_ROTATE->isEnabled());
  EXPECT_TRUE(w->BTN_PRINT->isEnabled());
}

} // namespace
