/*
 * Drives the casual worker window as a user does, through menu, keys and focus, and then reads
 * employee_leave_requisition to see what was kept. Enter on a listed application opens the terms
 * frame, and Enter in the wage field writes the wage and the period, closes the frame and leaves
 * the application in the list as pending. The window also holds leave items of the main menu
 * disabled while it is open, so one test follows the items through opening and closing.
 */
#include "attendance/windows/frm_casual_worker_recruitment.h"

#include "attendance/attendance_fixture.h"
#include "signin/windows/mdi_start_frm.h"
#include "support/program_thread_faults.h"
#include "support/windows/main_window_test.h"

#include <QAction>
#include <QDateEdit>
#include <QGroupBox>
#include <QLineEdit>
#include <QTableWidget>
#include <QTest>

namespace {

// The common rows contain no leave requisition; the empty list test depends on that, and a test
// that needs an application inserts its own.
class CasualWorkerWindow : public MainWindowTest {
protected:
  CasualWorkerWindow() { attendance_rows::add_all(conn()); }
};

TEST_F(CasualWorkerWindow, RecordsTheWageAndPeriodOnAPendingApplication)
{
  // A NULL status counts as pending, so this row is listed.
  conn().exec(QStringLiteral("INSERT INTO employee_leave_requisition (company, ecode, dated, lcode, wef, wet, reason, "
                             "status) VALUES (1, 'E1', '20250301', 'SL', '20250301', '20250303', 'Harvest', NULL)"));
  auto* w = open<FRM_CASUAL_WORKER_RECRUITMENT>(QStringLiteral("MENU_CASUAL_WORKER_RECRUITMENT"));
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(main_window().menu_item(QStringLiteral("MENU_CASUAL_WORKER_RECRUITMENT"))->isEnabled());
  EXPECT_FALSE(main_window().menu_item(QStringLiteral("MENU_LEAVE_APPLICATION"))->isEnabled());
  ASSERT_EQ(w->DBG_CR->rowCount(), 1);
  // Enter acts on the current row of the focused grid, so both have to be set before the key is
  // pressed.
  w->DBG_CR->setCurrentCell(0, 1);
  w->DBG_CR->setFocus();
  press_enter();
  ASSERT_TRUE(w->FRAM_APPROVE->isVisible());
  EXPECT_EQ(w->LBL_DESIGNATION->text(), QStringLiteral("Clerk"));
  // The period offered is the one applied for, here up to 3 March.
  EXPECT_EQ(w->DTP_ALL_DT[1]->date(), QDate(2025, 3, 3));
  EXPECT_EQ(focused(), w->TXT_WAGE);
  QTest::keyClicks(w->TXT_WAGE, QStringLiteral("3500"));
  EXPECT_EQ(w->TXT_WAGE->text(), QStringLiteral("350")) << "at most three characters";
  screenshot(QStringLiteral("frm_casual_worker_recruitment_terms"));
  // The terms are written off the program's thread.
  EXPECT_EQ(program_thread_faults([] { press_enter(); }), QStringList());
  // COALESCE turns a NULL status into empty text. The query needs no condition, as the table holds
  // this one application.
  const db::Result r = conn().exec(QStringLiteral("SELECT COALESCE(status, ''), all_remark, daily_wage, all_wef, all_wet, "
                                                  "all_euser FROM employee_leave_requisition"));
  EXPECT_EQ(r.text(0, 0), QString()) << "still pending";
  // The wage goes into two columns, the remark and daily_wage.
  EXPECT_EQ(r.text(0, 1), QStringLiteral("350"));
  EXPECT_EQ(r.text(0, 2), QStringLiteral("350"));
  EXPECT_EQ(r.value(0, 3).toDate(), QDate(2025, 3, 1));
  EXPECT_EQ(r.value(0, 4).toDate(), QDate(2025, 3, 3));
  EXPECT_EQ(r.text(0, 5), QStringLiteral("SUPERVISOR"));
  EXPECT_FALSE(w->FRAM_APPROVE->isVisible());
  ASSERT_EQ(w->DBG_CR->rowCount(), 1);
  EXPECT_EQ(w->TXT_WAGE->text(), QStringLiteral("350")) << "the wage is read back from its own column";
}

TEST_F(CasualWorkerWindow, AnEmptyListTakesNothingUp)
{
  auto* w = open<FRM_CASUAL_WORKER_RECRUITMENT>(QStringLiteral("MENU_CASUAL_WORKER_RECRUITMENT"));
  ASSERT_NE(w, nullptr);
  ASSERT_EQ(w->DBG_CR->rowCount(), 0);
  w->DBG_CR->setFocus();
  press_enter();
  EXPECT_FALSE(w->FRAM_APPROVE->isVisible());
  EXPECT_TRUE(c.ui->prompts.isEmpty());
}

// Closing the window gives the leave items back only as far as the user's rights go.
TEST_F(CasualWorkerWindow, ClosingKeepsTheLeaveItemsUnderTheUsersRights)
{
  ctx().DCMB_USERNAME = QStringLiteral("CLERK");
  // The user may use the casual worker item and not the approval. The rows and the user name must
  // be there before apply_rights reads them.
  conn().exec(QStringLiteral("INSERT INTO security (company, username, menuoption, ouse) VALUES "
                             "(1, 'CLERK', 'Casual Worker Recruitment ', 1), (1, 'CLERK', 'Employee Leave Approval', 0)"));
  main_window().apply_rights(true);
  QAction* approval = main_window().menu_item(QStringLiteral("MENU_EMPLOYEE_LEAVE_APPROVAL"));
  EXPECT_FALSE(approval->isEnabled());
  auto* w = open<FRM_CASUAL_WORKER_RECRUITMENT>(QStringLiteral("MENU_CASUAL_WORKER_RECRUITMENT"));
  ASSERT_NE(w, nullptr);
  w->close_window();
  settle();
  EXPECT_EQ(frame_count(), 0);
  // Giving back each item held while the window was open would enable this one, which the user had
  // no right to before.
  EXPECT_FALSE(approval->isEnabled());
  EXPECT_TRUE(main_window().menu_item(QStringLiteral("MENU_CASUAL_WORKER_RECRUITMENT"))->isEnabled());
}

} // namespace
