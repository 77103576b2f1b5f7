// The main window's menu bar by keyboard and mouse, as a user meets it after signing in.
#include "signin/main_menu.h"
#include "signin/windows/mdi_start_frm.h"
#include "support/windows/main_window_test.h"

#include <QAction>
#include <QApplication>
#include <QDateEdit>
#include <QHelpEvent>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QToolTip>

namespace {

class MainMenuKeys : public MainWindowTest {
protected:
  QStringList menu_bar_captions()
  {
    QStringList captions;
    for (const QAction* a : main_window().menuBar()->actions())
      if (a->isVisible())
        captions << a->text();
    return captions;
  }
};

TEST_F(MainMenuKeys, AltAndALetterOpensEachMenuOfTheMenuBar)
{
  EXPECT_EQ(menu_bar_captions(),
            (QStringList{"&Master", "&Salary Data", "&Leave Accounting", "Loans && &Advances", "&Reports && MIS",
                         "&Casual Workers", "&Transfer", "S&ystem", "&Employee Self Help", "Sign &Out"}));
  QTest::keyClick(&main_window(), Qt::Key_Y, Qt::AltModifier);
  settle();
  EXPECT_EQ(QApplication::activePopupWidget(), main_window().menu(QStringLiteral("SYSTEM_MENU")));
  screenshot(QStringLiteral("main_menu_system_by_alt_y"));
  QApplication::activePopupWidget()->close();
  settle();
  QTest::keyClick(&main_window(), Qt::Key_M, Qt::AltModifier);
  settle();
  EXPECT_EQ(QApplication::activePopupWidget(), main_window().menu(QStringLiteral("MASTER_MENU")));
  QApplication::activePopupWidget()->close();
}

TEST_F(MainMenuKeys, AnItemTheSystemHasNoWindowForSaysSoWhenPointedAt)
{
  QMenu* reports = main_window().menu(QStringLiteral("REPORTS_MENU"));
  QMenu* mis = main_window().menu(QStringLiteral("MIS_MENU"));
  QAction* staff = main_window().menu_item(QStringLiteral("MENU_JOININGSPECIFICMONTH"));
  ASSERT_NE(staff, nullptr);
  EXPECT_FALSE(staff->isEnabled());
  EXPECT_EQ(staff->statusTip(), kNoWindowTip);
  QTest::keyClick(&main_window(), Qt::Key_R, Qt::AltModifier);
  settle();
  ASSERT_EQ(QApplication::activePopupWidget(), reports);
  mis->popup(reports->mapToGlobal(reports->actionGeometry(mis->menuAction()).topRight()));
  settle();
  const QPoint at = mis->actionGeometry(staff).center();
  QHelpEvent pointed(QEvent::ToolTip, at, mis->mapToGlobal(at));
  QApplication::sendEvent(mis, &pointed);
  EXPECT_EQ(QToolTip::text(), kNoWindowTip);
  screenshot(QStringLiteral("main_menu_item_without_window"));
  mis->close();
  reports->close();
  for (const char* enabled : {"MENU_SALARY_SLIP", "MENU_EMPLOYEE_MASTER"})
    EXPECT_TRUE(main_window().menu_item(QString::fromLatin1(enabled))->statusTip().isEmpty()) << enabled;
}

// A salary month outside the financial year is refused with one message, though the message box
// takes the focus from the date as it comes up (which ends the date's editing a second time).
TEST_F(MainMenuKeys, ASalaryMonthOutsideTheYearIsRefusedWithOneMessage)
{
  QDateEdit* month = main_window().DTP_SalDate;
  c.ui->while_message_shown = [] {
    if (QWidget* field = QApplication::focusWidget())
      field->clearFocus();
  };
  month->setFocus();
  settle();
  month->setDate(QDate(2025, 4, 15));
  QTest::keyClick(month, Qt::Key_Return);
  settle();
  EXPECT_EQ(c.ui->texts(), QStringList{QStringLiteral("Date Should be Between 01-Apr-2024 AND 31-Mar-2025")});
  EXPECT_EQ(focused(), month) << "the focus stays on the date";
  EXPECT_EQ(ctx().DTP_WRKDT, QDate(2025, 3, 15));
  screenshot(QStringLiteral("main_window_salary_month_refused"));
  c.ui->while_message_shown = nullptr;
}

// A menu opened by mistake from within a window and closed with Esc gives the keyboard back to
// the window at once: its Alt letters work without a click first (the salary slip's "&Exit" is
// Alt+E), and the menu bar is left as it was.
TEST_F(MainMenuKeys, EscOnAMenuOpenedByMistakeGivesTheKeyboardBackToTheWindow)
{
  QWidget* slip = open_window(QStringLiteral("MENU_SALARY_SLIP"));
  ASSERT_NE(slip, nullptr);
  QWidget* field = focused();
  ASSERT_TRUE(field && slip->isAncestorOf(field));
  QMenuBar* bar = main_window().menuBar();
  QTest::mouseClick(bar, Qt::LeftButton, {},
                    bar->actionGeometry(main_window().menu(QStringLiteral("MASTER_MENU"))->menuAction()).center());
  settle();
  QWidget* master = QApplication::activePopupWidget();
  ASSERT_EQ(master, main_window().menu(QStringLiteral("MASTER_MENU")));
  QTest::keyClick(master, Qt::Key_Escape);
  settle();
  EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
  EXPECT_EQ(focused(), field) << "the keyboard is the window's again";
  screenshot(QStringLiteral("main_menu_escape_gives_the_keyboard_back"));
  QTest::keyClick(focused() ? focused() : static_cast<QWidget*>(&main_window()), Qt::Key_E, Qt::AltModifier);
  settle();
  EXPECT_EQ(main_window().open_window(QStringLiteral("RPA_SALARY_SLIP")), nullptr) << "Alt+E is Exit at once";
  EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
}

} // namespace
