// The employee master's dates taken from the keyboard after a click, as a clerk enters them.
#include "employees/windows/frm_employee_master.h"

#include "employees/employee_window_test.h"
#include "support/qt_printers.h"

#include <QDateEdit>
#include <QLineEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include <string>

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
  // Clicks the middle of the part of the date field (0 the first), where its text shows it.
  static void click_part(QDateEdit* date, int part)
  {
    auto* text = date->findChild<QLineEdit*>();
    ASSERT_NE(text, nullptr);
    const QString shown = text->text();
    const qsizetype start = shown.indexOf(date->sectionText(date->sectionAt(part)));
    const int middle = static_cast<int>(start + date->sectionText(date->sectionAt(part)).size() / 2);
    for (int x = 0; x < text->width(); ++x)
      if (text->cursorPositionAt(QPoint(x, text->height() / 2)) == middle) {
        QTest::mouseClick(text, Qt::LeftButton, {}, QPoint(x, text->height() / 2));
        settle();
        return;
      }
    FAIL() << "no point of the text shows part " << part;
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

// A date typed after a click on any of its parts is that date, in each of the ways a date is typed.
TEST_F(EmployeeMasterDates, ADateTypedAfterAClickOnAnyOfItsPartsIsThatDate)
{
  auto* w = open<FRM_EMPLOYEE_MASTER>(QStringLiteral("MENU_EMPLOYEE_MASTER"));
  ASSERT_NE(w, nullptr);
  click(w->BTN_Add);
  w->SSTAB_PM->setCurrentIndex(1);
  settle();
  QDateEdit* joining = w->field<QDateEdit>(QStringLiteral("DTP_Dates_1"));
  const QDate shown = joining->date();
  const QDateTimeEdit::Section parts[] = {QDateTimeEdit::DaySection, QDateTimeEdit::MonthSection,
                                          QDateTimeEdit::YearSection};
  for (int part = 0; part < 3; ++part)
    for (const char* typed : {"01112026", "01Nov2026", "01-Nov-2026", "1/11/2026"}) {
      SCOPED_TRACE(std::string(typed) + " after a click on part " + std::to_string(part));
      joining->setDate(shown);
      click_part(joining, part);
      ASSERT_EQ(focused(), joining);
      ASSERT_EQ(joining->currentSection(), parts[part]) << "the click selects the part it lands on";
      QTest::keyClicks(joining, QString::fromLatin1(typed));
      EXPECT_EQ(joining->date(), QDate(2026, 11, 1));
    }
  // A part typed alone after a click on it is that part.
  joining->setDate(QDate(2026, 11, 1));
  click_part(joining, 1);
  QTest::keyClicks(joining, QStringLiteral("Dec"));
  EXPECT_EQ(joining->date(), QDate(2026, 12, 1));
  click_part(joining, 2);
  QTest::keyClicks(joining, QStringLiteral("2027"));
  EXPECT_EQ(joining->date(), QDate(2027, 12, 1));
  screenshot(QStringLiteral("frm_employee_master_joining_typed_after_month"));
}

} // namespace
