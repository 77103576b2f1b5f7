// The desktop's keyboard conventions in a window opened from the main menu, as every window built
// on the shared base has them.
#include "employees/windows/frm_employee_master.h"

#include "employees/employee_window_test.h"
#include "signin/windows/mdi_start_frm.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

namespace {

class KeyboardConventions : public EmployeeWindowTest {
protected:
  // Opened through its menu entry and not constructed here, so that the main window knows it and
  // open_window finds it by name in the Escape test.
  FRM_EMPLOYEE_MASTER* open_master() { return open<FRM_EMPLOYEE_MASTER>(QStringLiteral("MENU_EMPLOYEE_MASTER")); }
};

TEST_F(KeyboardConventions, CtrlASelectsAllAndAPastedNumberStaysANumber)
{
  FRM_EMPLOYEE_MASTER* w = open_master();
  ASSERT_NE(w, nullptr);
  click(w->BTN_Add);
  QLineEdit* first = w->box(QStringLiteral("TXT_Fname"));
  type(first, QStringLiteral("Meera"));
  QTest::keyClick(first, Qt::Key_A, Qt::ControlModifier);
  EXPECT_EQ(first->selectedText(), QStringLiteral("Meera"));
  QTest::keyClicks(first, QStringLiteral("Asha"));
  EXPECT_EQ(first->text(), QStringLiteral("Asha")) << "what is typed replaces the selection";

  // Only the digits are kept: the commas, the blank, the brackets and the word go, leaving ten
  // digits.
  QApplication::clipboard()->setText(QStringLiteral("9,876,543,210 (home)"));
  QLineEdit* phone = w->box(QStringLiteral("TXT_EmergencyPhoneNo"));
  phone->setFocus();
  settle();
  QTest::keyClick(phone, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(phone->text(), QStringLiteral("9876543210")) << "a number field takes the number the clipboard holds";
}

TEST_F(KeyboardConventions, TabLeavesADateAndTheArrowKeysMoveWithinIt)
{
  FRM_EMPLOYEE_MASTER* w = open_master();
  ASSERT_NE(w, nullptr);
  click(w->BTN_Add);
  QDateEdit* birth = w->field<QDateEdit>(QStringLiteral("DTP_Dates_0"));
  birth->setFocus(Qt::TabFocusReason);
  settle();
  ASSERT_EQ(focused(), birth);
  // Starts from the first part whatever the focus selected; three presses of Right then end in the
  // second part, index 1, and not in the third.
  birth->setCurrentSectionIndex(0);
  QTest::keyClick(birth, Qt::Key_Right);
  QTest::keyClick(birth, Qt::Key_Right);
  QTest::keyClick(birth, Qt::Key_Right);
  EXPECT_EQ(birth->currentSectionIndex(), 1) << "the arrows move to the month";
  // Qt's date edit by itself uses Tab to step from part to part; here the month is current and
  // another part still follows, yet one Tab must reach the next field.
  QTest::keyClick(birth, Qt::Key_Tab);
  settle();
  EXPECT_EQ(focused(), w->box(QStringLiteral("TXT_NATIONALITY"))) << "Tab leaves the date from any of its sections";
  QTest::keyClicks(focused(), QStringLiteral("Indian"));
  QTest::keyClick(focused(), Qt::Key_Backtab);
  settle();
  EXPECT_EQ(focused(), birth);
  // The focus came back by Shift+Tab; whatever part that selected, one more press must leave the
  // field.
  QTest::keyClick(birth, Qt::Key_Backtab);
  settle();
  EXPECT_NE(focused(), birth) << "Shift+Tab leaves it backwards";
}

TEST_F(KeyboardConventions, EscapeClosesTheWindowAndAsksFirstWhenAnEntryIsNotSaved)
{
  FRM_EMPLOYEE_MASTER* w = open_master();
  ASSERT_NE(w, nullptr);
  click(w->BTN_Add);
  type(w->box(QStringLiteral("TXT_Fname")), QStringLiteral("Kiran"));
  QTest::keyClick(focused(), Qt::Key_Escape); // answered as Enter answers it: No, the default
  settle();
  // One Escape asks once; after the No the window must still be there with the typed name.
  ASSERT_EQ(c.ui->prompts.size(), 1);
  EXPECT_EQ(c.ui->prompts[0].text, QStringLiteral("The changes made in Employee Master Salary Month  March-2025 are not "
                                                  "saved.\rClose it without saving them ?"));
  EXPECT_EQ(c.ui->prompts[0].style, msgbox::YesNo | msgbox::Question | msgbox::DefaultButton2);
  ASSERT_EQ(main_window().open_window(QStringLiteral("FRM_EMPLOYEE_MASTER")), w) << "kept open";
  EXPECT_EQ(w->box(QStringLiteral("TXT_Fname"))->text(), QStringLiteral("Kiran"));

  // Queued before the key is pressed, because the question is asked and answered while Escape is
  // being handled.
  c.ui->answer(msgbox::Yes);
  QTest::keyClick(focused(), Qt::Key_Escape);
  settle();
  EXPECT_EQ(main_window().open_window(QStringLiteral("FRM_EMPLOYEE_MASTER")), nullptr);
  // Yes discards the entry: no employee row was written.
  EXPECT_EQ(one(QStringLiteral("SELECT count(*) FROM employee_master")), QStringLiteral("0"));

  // Nothing being entered: Escape closes it at once.
  w = open_master();
  ASSERT_NE(w, nullptr);
  // Drops the questions recorded so far, so that an empty list at the end shows that this Escape
  // asked nothing.
  c.ui->prompts.clear();
  w->txt_Ecode->setFocus();
  settle();
  QTest::keyClick(w->txt_Ecode, Qt::Key_Escape);
  settle();
  EXPECT_EQ(main_window().open_window(QStringLiteral("FRM_EMPLOYEE_MASTER")), nullptr);
  EXPECT_TRUE(c.ui->prompts.isEmpty());
}

} // namespace
