/*
 * Tests quick attendance, where an employee's arrival or departure of today is booked in one step.
 * A valid code moves control from FRAM_EMP to FRAM_TIME; leaving a time field completes or refuses
 * what was typed, and the button writes today's row of employee_leave and returns to the employee.
 * Today comes from server_time while the work month of the fixture is March 2025, so times are
 * offered only in the test that moves the work date to today.
 */
#include "attendance/windows/frm_employee_inout.h"

#include "attendance/attendance_fixture.h"
#include "attendance/attendance_marking.h"
#include "common/self_sign_out.h"
#include "signin/windows/mdi_start_frm.h"
#include "support/windows/main_window_test.h"

#include <QAction>
#include <QDateEdit>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

class QuickAttendanceWindow : public MainWindowTest {
protected:
  QuickAttendanceWindow()
  {
    attendance_rows::add_all(conn());
    today = server_time(ctx(), QStringLiteral("TEST")).date();
  }
  // Gives today's booking as code/half/in/out, or "0 rows" where nothing was booked, which one
  // test expects.
  QString today_of(const char* ecode)
  {
    const db::Result r = conn().exec(QStringLiteral("SELECT lcode || '/' || half || '/' || intime || '/' || outtime "
                                                    "FROM employee_leave WHERE ecode = $1 AND mth = $2"),
                                     {Value(QString::fromLatin1(ecode)), Value(today)});
    return r.rows() == 1 ? r.text(0, 0) : QStringLiteral("%1 rows").arg(r.rows());
  }
  QDate today;
};

TEST_F(QuickAttendanceWindow, BooksTheArrivalOfToday)
{
  auto* w = open<FRM_EMPLOYEE_INOUT>(QStringLiteral("MENU_EMPLOYEE_INOUT"));
  ASSERT_NE(w, nullptr);
  // One of the two frames is enabled at a time: the times wait for an employee, and the employee
  // is locked while times are entered.
  EXPECT_FALSE(w->FRAM_TIME->isEnabled());
  type(w->TXT_ECODE, QStringLiteral("E2"));
  press_enter();
  EXPECT_FALSE(w->FRAM_EMP->isEnabled());
  EXPECT_EQ(w->LBL_CATEGORY->text(), QStringLiteral("Staff"));
  // The work month (March 2025) is not today's: no time is offered, today is booked all the same.
  EXPECT_EQ(w->MTXT_INTIME->displayText(), QStringLiteral("__:__"));
  EXPECT_EQ(focused(), w->MTXT_INTIME);
  QTest::keyClicks(w->MTXT_INTIME, QStringLiteral("0905"));
  screenshot(QStringLiteral("frm_employee_inout_booking"));
  QTest::mouseClick(w->BTN_TIME, Qt::LeftButton);
  settle();
  // An arrival alone is kept with half 1, and the departure is stored as the empty mask, not as
  // NULL.
  EXPECT_EQ(today_of("E2"), QStringLiteral("WRK/1/09:05/__:__"));
  EXPECT_TRUE(w->FRAM_EMP->isEnabled()) << "ready for the next employee";
  EXPECT_TRUE(c.ui->prompts.isEmpty()) << c.ui->texts().join(u'|').toStdString();
}

// A place of the time left unfilled counts for nothing: the hours alone, or the minutes alone,
// are a time; hours of 24 or more and minutes of 60 or more are not.
TEST_F(QuickAttendanceWindow, ATimeWithUnfilledPlacesIsTakenAndOneOutOfTheDayRefused)
{
  auto* w = open<FRM_EMPLOYEE_INOUT>(QStringLiteral("MENU_EMPLOYEE_INOUT"));
  ASSERT_NE(w, nullptr);
  type(w->TXT_ECODE, QStringLiteral("E2"));
  press_enter();
  QLineEdit* in = w->MTXT_INTIME;
  ASSERT_EQ(focused(), in);
  // In "7>5" the 7 fills the first hour place, ">" skips the second and 5 fills the first minute
  // place. That shows as 7_:5_ and is kept as 07:05: the filled digits of each side are read as a
  // number, so 7_ is 7 and not 70.
  const struct {
    const char* typed; // ">" moves one place on
    const char* shown;
    const char* kept; // empty: refused, the focus kept
  } cases[] = {
    {"9", "9_:__", "09:00"},  {"09", "09:__", "09:00"}, {">>30", "__:30", "00:30"}, {"7>5", "7_:5_", "07:05"},
    {"23", "23:__", "23:00"}, {"24", "24:__", ""},      {">>60", "__:60", ""},      {"2400", "24:00", ""},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.typed);
    c.ui->prompts.clear();
    // The same field serves all the cases, so mask, focus and cursor are set back before the next
    // keys.
    in->setText(QStringLiteral("__:__"));
    in->setFocus(Qt::OtherFocusReason);
    in->setCursorPosition(0);
    settle();
    // Keys are sent singly because ">" stands for a cursor key and not for text.
    for (const char* key = k.typed; *key; ++key)
      if (*key == '>')
        QTest::keyClick(in, Qt::Key_Right);
      else
        QTest::keyClicks(in, QString(QLatin1Char(*key)));
    // Checks the keys before Enter, so that a wrong mask is not taken for a wrong reading of the
    // time.
    ASSERT_EQ(in->displayText(), QString::fromLatin1(k.shown));
    press_enter();
    // An accepted time is written out in full and passes the focus on; a refused one keeps the
    // focus and gives one message.
    if (*k.kept) {
      EXPECT_EQ(in->displayText(), QString::fromLatin1(k.kept));
      EXPECT_EQ(c.ui->texts(), QStringList());
      EXPECT_EQ(focused(), w->MTXT_OUTTIME);
    } else {
      EXPECT_EQ(c.ui->texts(), QStringList{QStringLiteral("Invalid Time")});
      EXPECT_EQ(focused(), in);
    }
  }
}

TEST_F(QuickAttendanceWindow, ABookingWithNeitherTimeIsRefused)
{
  auto* w = open<FRM_EMPLOYEE_INOUT>(QStringLiteral("MENU_EMPLOYEE_INOUT"));
  ASSERT_NE(w, nullptr);
  type(w->TXT_ECODE, QStringLiteral("E2"));
  press_enter();
  // Neither field may be filled by the window itself, or the booking would not be without a time.
  ASSERT_EQ(w->MTXT_INTIME->displayText(), QStringLiteral("__:__"));
  ASSERT_EQ(w->MTXT_OUTTIME->displayText(), QStringLiteral("__:__"));
  QTest::mouseClick(w->BTN_TIME, Qt::LeftButton);
  settle();
  EXPECT_EQ(c.ui->texts(), QStringList{kNoTimeGiven});
  EXPECT_EQ(today_of("E2"), QStringLiteral("0 rows")) << "no worked day without a time";
}

TEST_F(QuickAttendanceWindow, OnTheDayTheSignedInTimeStaysAndTheDepartureIsOffered)
{
  // The end of the year is moved first, so that today can be accepted as the work date when it is
  // validated.
  ctx().YEAR_TO = today.addYears(1);
  main_window().DTP_SalDate->setDate(today);
  ASSERT_TRUE(main_window().on_DTP_SalDate_validate());
  // An arrival one minute after midnight keeps the departure offered later from falling before it.
  conn().exec(QStringLiteral("INSERT INTO employee_leave (company, ecode, mth, lcode, half, intime, outtime) "
                             "VALUES (1, 'E1', $1, 'WRK', 0, '00:01', '__:__')"),
              {Value(today)});
  auto* w = open<FRM_EMPLOYEE_INOUT>(QStringLiteral("MENU_EMPLOYEE_INOUT"));
  ASSERT_NE(w, nullptr);
  type(w->TXT_ECODE, QStringLiteral("E1"));
  press_enter();
  EXPECT_EQ(w->MTXT_INTIME->displayText(), QStringLiteral("00:01"));
  // A time already booked cannot be overwritten; only the departure is open.
  EXPECT_FALSE(w->MTXT_INTIME->isEnabled());
  EXPECT_NE(w->MTXT_OUTTIME->displayText(), QStringLiteral("__:__"));
  EXPECT_EQ(focused(), w->MTXT_OUTTIME);
  QTest::mouseClick(w->BTN_TIME, Qt::LeftButton);
  settle();
  // The departure is the time of the run, so only the text before it can be compared.
  EXPECT_TRUE(today_of("E1").startsWith(QLatin1String("WRK/0/00:01/"))) << today_of("E1").toStdString();
}

} // namespace
