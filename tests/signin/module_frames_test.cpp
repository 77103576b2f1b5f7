/*
 * Opens module windows from the main menu and checks the frames holding them in the main window's
 * MDI area. One test opens a second window over a maximised one, the other counts the frames left
 * after closing. Both let the event loop run with settle() between changing a frame and checking
 * it.
 */
#include "attendance/windows/frm_leave_eligiblity.h"
#include "attendance/windows/frm_leave_master.h"
#include "payroll/windows/frm_salary_slab.h"
#include "signin/windows/mdi_start_frm.h"
#include "support/windows/main_window_test.h"

#include <QAction>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTest>

namespace {

// The frames the module windows open in, inside the main window.
class ModuleFrames : public MainWindowTest {};

TEST_F(ModuleFrames, AWindowOpenedWhileAnotherIsMaximisedKeepsItsDesignedSize)
{
  auto* slabs = open<FRM_SALARY_SLAB>(QStringLiteral("MENU_SALARY_SLAB"));
  ASSERT_NE(slabs, nullptr);
  // Taken before maximising, as the base of the growth check below: a field 100 wide may grow to
  // 149 but not to 150.
  const int field_width = slabs->TXT_DATA[0]->width();
  frame_of(slabs)->showMaximized();
  settle();
  EXPECT_EQ(frame_of(slabs)->size(), main_window().mdi_area()->viewport()->size());
  // The list takes the room; a field keeps the width of what it takes (its font grows a little).
  EXPECT_LT(slabs->TXT_DATA[0]->width(), field_width * 3 / 2);

  auto* entitlements = open<FRM_LEAVE_ELIGIBLITY>(QStringLiteral("MENU_LeavStatus"));
  ASSERT_NE(entitlements, nullptr);
  EXPECT_EQ(main_window().mdi_area()->activeSubWindow(), frame_of(entitlements));
  EXPECT_FALSE(frame_of(entitlements)->isMaximized());
  // The whole geometry is compared, so the frame must stand at the area's top left corner besides
  // keeping its size.
  EXPECT_EQ(frame_of(entitlements)->geometry(), QRect(0, 0, 731, 302));
  EXPECT_LT(entitlements->TXT_CODE->width(), 200);
  EXPECT_FALSE(c.ui->texts().contains(QStringLiteral("Salary Component not Selected")))
    << "going to another window does not check the field left in the first";
  screenshot(QStringLiteral("module_frames_over_a_maximised_window"));
}

TEST_F(ModuleFrames, ClosedWindowsLeaveNoFrameAndNoneComesBack)
{
  auto* master = open<FRM_LEAVE_MASTER>(QStringLiteral("MENU_LEAVE_MASTER"));
  ASSERT_NE(master, nullptr);
  QTest::mouseClick(master->BTN_Exit, Qt::LeftButton);
  settle();
  EXPECT_EQ(frame_count(), 0);

  auto* slabs = open<FRM_SALARY_SLAB>(QStringLiteral("MENU_SALARY_SLAB"));
  ASSERT_NE(slabs, nullptr);
  EXPECT_EQ(frame_count(), 1) << "the closed window's frame does not come back";
  frame_of(slabs)->close(); // the frame's own close button
  settle();
  EXPECT_EQ(frame_count(), 0);
  EXPECT_TRUE(main_window().menu_item(QStringLiteral("MENU_SALARY_SLAB"))->isEnabled());

  ASSERT_NE(open_window(QStringLiteral("MENU_LeavStatus")), nullptr);
  ASSERT_NE(open_window(QStringLiteral("MENU_LEAVE_MASTER")), nullptr);
  // Exactly the two windows just opened; a third frame would be one of those closed above.
  EXPECT_EQ(frame_count(), 2);
}

} // namespace
