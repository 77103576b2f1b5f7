#include "attendance/windows/frm_leave_eligiblity.h"

#include "employees/employee.h"
#include "signin/windows/mdi_start_frm.h"
#include "support/result_rows.h"
#include "support/windows/main_window_test.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTest>

namespace {

class EntitlementWindow : public MainWindowTest {
protected:
  EntitlementWindow()
  {
    conn().exec(QStringLiteral("INSERT INTO pay_leave_master (company, wef, wet, seq, lcode, description, statutory, lvperyr) "
                               "VALUES (1, '20240101', '20781231', 1, 'EL', 'Earned', 1, 18), "
                               "(1, '20240101', '20781231', 2, 'SL', 'Sick', 1, 12)"));
    Employee e;
    e.company = 1;
    e.ecode = QStringLiteral("E1");
    e.fname = QStringLiteral("Anil");
    e.lname = QStringLiteral("Rao");
    e.edoj = QDate(2020, 1, 1);
    insert_employee(conn(), e);
    conn().exec(QStringLiteral("INSERT INTO employee_change (company, ecode, chgdate, wet) VALUES (1, 'E1', '20200101', '20781231')"));
  }
  FRM_LEAVE_ELIGIBLITY* open_entitlements() { return open<FRM_LEAVE_ELIGIBLITY>(QStringLiteral("MENU_LeavStatus")); }
  int opening_rows()
  {
    return static_cast<int>(conn().exec(QStringLiteral("SELECT count(*) FROM employee_leave_master WHERE opval = 1")).value(0, 0).toInt());
  }
};

TEST_F(EntitlementWindow, OpensFromTheMenuAtItsDesignedSizeAndClosesWithItsFrame)
{
  FRM_LEAVE_ELIGIBLITY* w = open_entitlements();
  ASSERT_NE(w, nullptr);
  // 8220 x 4530 twips are 548 x 302 pixels on the design screen, widened by 1366/1024.
  EXPECT_EQ(frame_of(w)->geometry(), QRect(0, 0, 731, 302));
  EXPECT_EQ(w->windowTitle(), QStringLiteral("LEAVE ELIGIBLE YOU ARE WORKING ON   March-2025"));
  EXPECT_TRUE(main_window().menu_item(QStringLiteral("MENU_LeavStatus"))->isEnabled()) << "never held by its window";
  screenshot(QStringLiteral("frm_leave_eligiblity_opened"));
  QTest::mouseClick(w->CMD_EXIT, Qt::LeftButton);
  settle();
  EXPECT_EQ(frame_count(), 0);
}

TEST_F(EntitlementWindow, ChoosingAnEmployeeMakesOpeningsAndUpdateWritesThem)
{
  FRM_LEAVE_ELIGIBLITY* w = open_entitlements();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(ctx().DB_TYPE, QStringLiteral("SQL"));
  ASSERT_EQ(w->TXT.size(), 2);
  EXPECT_FALSE(w->FRAM_ELIGIBLE->isEnabled());

  type(w->TXT_CODE, QStringLiteral("e1"));
  press_enter();
  EXPECT_EQ(opening_rows(), 2);
  EXPECT_EQ(w->DC_NAME->currentText(), QStringLiteral("Anil  Rao"));
  EXPECT_EQ(w->TXT[0]->text(), QStringLiteral("0"));
  EXPECT_EQ(focused(), w->CMD_Edit);
  EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << "the list of names stays closed";

  QTest::mouseClick(w->CMD_Edit, Qt::LeftButton);
  EXPECT_TRUE(w->CMD_UPDATE->isVisible());
  EXPECT_FALSE(w->CMD_Edit->isVisible());
  EXPECT_FALSE(w->CMD_GO_NEXT_EMP->isVisible());
  EXPECT_EQ(focused(), w->DTP_MTH);
  w->DTP_MTH->setDate(QDate(2024, 4, 1));
  press_enter();
  EXPECT_EQ(focused(), w->TXT[0]);
  QTest::keyClicks(focused(), QStringLiteral("7.5x"));
  EXPECT_EQ(w->TXT[0]->text(), QStringLiteral("7.5")) << "days refuse letters";
  press_enter();
  QTest::keyClicks(focused(), QStringLiteral("3"));
  screenshot(QStringLiteral("frm_leave_eligiblity_editing"));
  press_enter();
  EXPECT_EQ(focused(), w->CMD_UPDATE) << "Enter in the last box ends the entry";
  EXPECT_FALSE(w->FRAM_ELIGIBLE->isEnabled());
  QTest::mouseClick(w->CMD_UPDATE, Qt::LeftButton);
  EXPECT_EQ(rows_of(conn(), QStringLiteral("SELECT lcode, mth, edays FROM employee_leave_master ORDER BY lcode")),
            (Rows{{QStringLiteral("EL"), QStringLiteral("2024-04-30"), QStringLiteral("7.5")},
                  {QStringLiteral("SL"), QStringLiteral("2024-04-30"), QStringLiteral("3")}}));
  EXPECT_TRUE(w->CMD_Edit->isVisible());
}

TEST_F(EntitlementWindow, UnknownCodesAndNamesKeepTheFocus)
{
  FRM_LEAVE_ELIGIBLITY* w = open_entitlements();
  ASSERT_NE(w, nullptr);
  type(w->TXT_CODE, QStringLiteral("NOBODY"));
  press_enter();
  EXPECT_TRUE(w->TXT_CODE->text().isEmpty());
  EXPECT_EQ(focused(), w->TXT_CODE);
  EXPECT_EQ(c.ui->texts(), QStringList{QStringLiteral("EMP CODE DOESN'T EXIT")}) << "and nothing about the name";

  press_enter();
  EXPECT_EQ(focused(), w->DC_NAME);
  EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << "the list of names opens when asked, not when reached";
  QTest::keyClicks(w->DC_NAME, QStringLiteral("Somebody Else"));
  press_enter();
  EXPECT_EQ(c.ui->texts().last(), QStringLiteral("Plz Select A Name From The List"));
  EXPECT_EQ(opening_rows(), 0);
  EXPECT_EQ(focused(), w->DC_NAME);
  EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << "coming back to the field opens no list";
  QTest::keyClicks(w->DC_NAME, QStringLiteral("anil"));
  press_enter();
  EXPECT_EQ(w->TXT_CODE->text(), QStringLiteral("E1"));
  QTest::mouseClick(w->CMD_CANCEL, Qt::LeftButton);
  EXPECT_TRUE(w->TXT_CODE->text().isEmpty());
  EXPECT_EQ(opening_rows(), 2); // made when shown, kept after a cancel
}

} // namespace
