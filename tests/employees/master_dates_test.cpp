// The employee master's dates taken from the keyboard after a click, as a clerk enters them.
#include "employees/windows/frm_employee_master.h"

#include "employees/employee_window_test.h"
#include "support/qt_printers.h"

#include <QDateEdit>
#include <QLineEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

namespace {

class EmployeeMasterDates : public EmployeeWindowTest {
protected:
  // Clicks the day of the date field (its first part, at the left of its text).
  static void click_day(QDateEdit* date)
  {
    auto* text = date->findChild<QLineEdit*>();
    ASSERT_NE(text, nullptr);
    QTest::mouseClick(text, Qt::LeftButton, {}, QPoint(4, text->height() / 2));
    settle();
  }
};

TEST_F(EmployeeMasterDates, AClickedJoiningDateTakesATypedDateAndTheArrowsMoveBetweenItsParts)
{
  auto* w = open<FRM_EMPLOYEE_MASTER>(QStringLiteral("MENU_EMPLOYEE_MASTER"));
  ASSERT_NE(w, nullptr);
  click(w->BTN_Add);
  QTabBar* tabs = w->SSTAB_PM->tabBar();
  QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center()); // Employment
  settle();
  QDateEdit* joining = w->field<QDateEdit>(QStringLiteral("DTP_Dates_1"));
  const QDate shown = joining->date();
  ASSERT_NE(shown, QDate(2026, 11, 1));

  for (const QString& typed : {QStringLiteral("01Nov2026"), QStringLiteral("01112026")}) {
    joining->setDate(shown);
    click_day(joining);
    ASSERT_EQ(focused(), joining);
    QTest::keyClicks(joining, typed);
    EXPECT_EQ(joining->date(), QDate(2026, 11, 1)) << typed.toStdString();
  }
  screenshot(QStringLiteral("frm_employee_master_joining_typed"));

  click_day(joining);
  EXPECT_EQ(joining->currentSection(), QDateTimeEdit::DaySection);
  QTest::keyClick(joining, Qt::Key_Right);
  EXPECT_EQ(joining->currentSection(), QDateTimeEdit::MonthSection) << "Right moves to the month";
  QTest::keyClicks(joining, QStringLiteral("Dec"));
  EXPECT_EQ(joining->date(), QDate(2026, 12, 1)) << "what is typed there is the month";
  EXPECT_EQ(joining->currentSection(), QDateTimeEdit::YearSection) << "and typing goes on in the year";
  QTest::keyClick(joining, Qt::Key_Left);
  QTest::keyClick(joining, Qt::Key_Left);
  EXPECT_EQ(joining->currentSection(), QDateTimeEdit::DaySection) << "Left moves back to the day";
  screenshot(QStringLiteral("frm_employee_master_joining_day_selected"));
}

} // namespace
