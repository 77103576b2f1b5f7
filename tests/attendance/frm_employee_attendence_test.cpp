/*
 * Exercises the monthly attendance window from the typed employee code to the rows of
 * employee_leave. Entering a code loads the month into LSV_DAY; choosing a row of LSV_LEAVE then
 * opens the frame for days or for times, or, for the rows Exit and Change Employee, leaves the
 * window or the employee. Apply writes the marks and refreshes the day list, or says why nothing
 * was marked. The work month is March 2025, and the tests compare both the grid and the stored
 * rows.
 */
#include "attendance/windows/frm_employee_attendence.h"

#include "attendance/attendance_fixture.h"
#include "signin/windows/mdi_start_frm.h"
#include "support/windows/main_window_test.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>

namespace {

// E1 gets an entitlement of 10 days of CL dated the end of February, which the window shows as the
// balance for March.
class AttendanceWindow : public MainWindowTest {
protected:
  AttendanceWindow()
  {
    attendance_rows::add_all(conn());
    attendance_rows::add_entitlement(conn(), QStringLiteral("E1"), QStringLiteral("CL"), QDate(2025, 2, 28), 10);
  }
  FRM_EMPLOYEE_ATTENDENCE* open_attendance()
  {
    return open<FRM_EMPLOYEE_ATTENDENCE>(QStringLiteral("MENU_ATTENDENCE"));
  }
  // Gives one day of E1 as code/half/in/out, for example "OD/0/09:30/17:45". A missing or doubled
  // day comes back as "0 rows" or "2 rows", so a failed comparison shows which it was. The times
  // are coalesced because one NULL would make the whole joined text NULL.
  QString day(int d)
  {
    const db::Result r = conn().exec(QStringLiteral("SELECT lcode || '/' || half || '/' || COALESCE(intime, '') || '/' "
                                                    "|| COALESCE(outtime, '') FROM employee_leave WHERE ecode = 'E1' "
                                                    "AND mth = $1"),
                                     {Value(QDate(2025, 3, d))});
    return r.rows() == 1 ? r.text(0, 0) : QStringLiteral("%1 rows").arg(r.rows());
  }
  // Picks a row by its code and presses Enter on it, for leave codes as well as for Exit and
  // Change Employee. The assertion on a missing row leaves only this helper, not the test that
  // called it.
  void choose(FRM_EMPLOYEE_ATTENDENCE* w, const QString& code)
  {
    const int row = w->leave_row(code);
    ASSERT_GE(row, 0) << code.toStdString();
    w->LSV_LEAVE->setCurrentCell(row, 0);
    // The click goes to the viewport because visualItemRect gives its rectangle in the viewport's
    // coordinates.
    QTest::mouseClick(w->LSV_LEAVE->viewport(), Qt::LeftButton, {},
                      w->LSV_LEAVE->visualItemRect(w->LSV_LEAVE->item(row, 0)).center());
    w->LSV_LEAVE->setFocus();
    press_enter();
  }
};

TEST_F(AttendanceWindow, MarksAWeekOfLeaveAHalfDayAndBooksTimes)
{
  FRM_EMPLOYEE_ATTENDENCE* w = open_attendance();
  ASSERT_NE(w, nullptr);
  EXPECT_FALSE(main_window().menu_item(QStringLiteral("MENU_ATTENDENCE"))->isEnabled()) << "held while open";
  EXPECT_EQ(w->LBL_HD->text(), QStringLiteral("Attendence for the Month of  March-2025"));
  type(w->TXT_ECODE, QStringLiteral("e1"));
  press_enter();
  ASSERT_EQ(w->LSV_DAY->rowCount(), 31) << "the month is completed first";
  // Column 5 holds the balance, here the 10 days given by the fixture.
  EXPECT_EQ(w->LSV_LEAVE->item(w->leave_row(QStringLiteral("CL")), 5)->text(), QStringLiteral("10"));
  EXPECT_EQ(w->LSV_LEAVE->item(w->LSV_LEAVE->rowCount() - 1, 0)->text(), QStringLiteral("Exit"));
  EXPECT_EQ(w->LBL_Design->text(), QStringLiteral("Clerk"));

  // A week of casual leave: Monday 10 to Sunday 16 March.
  choose(w, QStringLiteral("CL"));
  ASSERT_TRUE(w->FRAM_LEAVE->isVisible());
  // While a leave is being entered no other can be chosen, so the frame stays tied to the chosen
  // code.
  EXPECT_FALSE(w->LSV_LEAVE->isEnabled());
  w->DTP_LEAVE->setDate(QDate(2025, 3, 10));
  w->DTP_TO->setDate(QDate(2025, 3, 16));
  w->opt_Full[0]->setChecked(true);
  QTest::mouseClick(w->BTN_LEAVE, Qt::LeftButton);
  settle();
  EXPECT_EQ(day(10), QStringLiteral("CL/0/__:__/__:__"));
  EXPECT_EQ(day(15), QStringLiteral("CL/0/__:__/__:__"));
  // The Sunday inside the range is kept as a weekly day off and is not marked as CL: of the seven
  // days chosen, the last stays WDO.
  EXPECT_EQ(day(16), QStringLiteral("WDO/0/__:__/__:__"));
  EXPECT_FALSE(w->FRAM_LEAVE->isVisible());
  // Rows count from 0, so the 10th stands in row 9.
  EXPECT_EQ(w->LSV_DAY->item(9, 2)->text(), QStringLiteral("CL"));

  // Half a day of sick leave on the 18th.
  choose(w, QStringLiteral("SL"));
  ASSERT_TRUE(w->FRAM_HALF->isVisible());
  w->DTP_LEAVE->setDate(QDate(2025, 3, 18));
  w->DTP_TO->setDate(QDate(2025, 3, 18));
  // The second button asks for half a day, which is stored as half = 1.
  w->opt_Full[1]->setChecked(true);
  screenshot(QStringLiteral("frm_employee_attendence_half_day"));
  QTest::mouseClick(w->BTN_LEAVE, Qt::LeftButton);
  settle();
  EXPECT_EQ(day(18), QStringLiteral("SL/1/__:__/__:__"));
  EXPECT_EQ(w->LSV_DAY->item(17, 2)->text(), QStringLiteral("SL"));
  // The half not taken as leave is shown as worked, next to the leave code in the column before.
  EXPECT_EQ(w->LSV_DAY->item(17, 3)->text(), QStringLiteral("WRK"));

  // Times of the 19th under the time code.
  choose(w, QStringLiteral("OD"));
  ASSERT_TRUE(w->FRAM_TIME->isVisible());
  EXPECT_EQ(focused(), w->DTP_TIME) << "SUPERVISOR picks the day";
  w->DTP_TIME->setDate(QDate(2025, 3, 19));
  // Only digits are put in; the field's mask supplies the colon, so 0930 is stored as 09:30.
  w->MTXT_INTIME->setText(QStringLiteral("0930"));
  w->MTXT_OUTTIME->setText(QStringLiteral("1745"));
  QTest::mouseClick(w->BTN_TIME, Qt::LeftButton);
  settle();
  EXPECT_EQ(day(19), QStringLiteral("OD/0/09:30/17:45"));
  EXPECT_EQ(w->LSV_DAY->item(18, 4)->text(), QStringLiteral("09:30"));
  EXPECT_TRUE(c.ui->prompts.isEmpty()) << c.ui->texts().join(u'|').toStdString();
  screenshot(QStringLiteral("frm_employee_attendence_marked"));

  // Exit is a row of the leave list, and leaving through it has to enable the menu item again.
  choose(w, QStringLiteral("Exit"));
  settle();
  EXPECT_EQ(frame_count(), 0);
  EXPECT_TRUE(main_window().menu_item(QStringLiteral("MENU_ATTENDENCE"))->isEnabled());
}

// From after To holds no day: Apply says so and keeps the frame open with the days to put right,
// where it used to close the frame and mark nothing without a word.
TEST_F(AttendanceWindow, FromAfterToIsSaidAndTheDaysCanBePutRight)
{
  FRM_EMPLOYEE_ATTENDENCE* w = open_attendance();
  ASSERT_NE(w, nullptr);
  type(w->TXT_ECODE, QStringLiteral("e1"));
  press_enter();
  choose(w, QStringLiteral("CL"));
  ASSERT_TRUE(w->FRAM_LEAVE->isVisible());
  w->DTP_LEAVE->setDate(QDate(2025, 3, 12));
  w->DTP_TO->setDate(QDate(2025, 3, 10));
  // Drops whatever was said so far, so that the comparison below sees the answer to Apply alone.
  c.ui->prompts.clear();
  QTest::mouseClick(w->BTN_LEAVE, Qt::LeftButton);
  settle();
  EXPECT_EQ(c.ui->texts(), QStringList{QStringLiteral("From lies after To: no day was marked. Choose the days again.")});
  EXPECT_TRUE(w->FRAM_LEAVE->isVisible());
  EXPECT_EQ(focused(), w->DTP_TO);
  screenshot(QStringLiteral("frm_employee_attendence_from_after_to"));
  // LOP is what an unmarked working day holds once the month has been completed on loading.
  EXPECT_EQ(day(10), QStringLiteral("LOP/0/__:__/__:__")) << "nothing marked";
  // Only To is changed; From still holds the 12th, so the second Apply marks the 12th and the
  // 13th.
  w->DTP_TO->setDate(QDate(2025, 3, 13));
  QTest::mouseClick(w->BTN_LEAVE, Qt::LeftButton);
  settle();
  EXPECT_EQ(day(12), QStringLiteral("CL/0/__:__/__:__"));
  EXPECT_EQ(day(13), QStringLiteral("CL/0/__:__/__:__"));
  EXPECT_FALSE(w->FRAM_LEAVE->isVisible());
}

TEST_F(AttendanceWindow, DaysBeforeTheJoiningDayOrAfterTheLeavingDayAreNotMarkedPresent)
{
  // Joins in the middle of the month, so a range over the whole of March covers 14 days before the
  // joining day.
  attendance_rows::add_employee(conn(), QStringLiteral("E4"), QStringLiteral("Kiran Das"), QStringLiteral("0"),
                                QDate(2025, 3, 15));
  FRM_EMPLOYEE_ATTENDENCE* w = open_attendance();
  ASSERT_NE(w, nullptr);
  const auto days_of = [&](const char* ecode, const char* lcode) {
    return conn()
      .exec(QStringLiteral("SELECT count(*) FROM employee_leave WHERE ecode = $1 AND lcode = $2"),
            {Value(QString::fromLatin1(ecode)), Value(QString::fromLatin1(lcode))})
      .value(0, 0)
      .toInt();
  };
  // Leaves the frame open when the range is refused; the second call then chooses WRK again and
  // sets both dates anew.
  const auto mark_present = [&](int from, int to) {
    choose(w, QStringLiteral("WRK"));
    w->DTP_LEAVE->setDate(QDate(2025, 3, from));
    w->DTP_TO->setDate(QDate(2025, 3, to));
    QTest::mouseClick(w->BTN_LEAVE, Qt::LeftButton);
    settle();
  };
  type(w->TXT_ECODE, QStringLiteral("E4"));
  press_enter();
  mark_present(1, 31);
  EXPECT_EQ(c.ui->texts(), QStringList{QStringLiteral("The employee joined on 15-Mar-2025: the days before it cannot "
                                                      "be marked WRK.")});
  // One day out of bounds refuses the whole range: the 15th to the 31st are not marked either.
  EXPECT_EQ(days_of("E4", "WRK"), 0) << "nothing marked";
  screenshot(QStringLiteral("frm_employee_attendence_before_joining"));
  c.ui->prompts.clear();
  mark_present(15, 31);
  EXPECT_TRUE(c.ui->prompts.isEmpty()) << c.ui->texts().join(u'|').toStdString();
  // 17 days less the Sundays 16, 23 and 30 make 14.
  EXPECT_EQ(days_of("E4", "WRK"), 14) << "the 15th to the 31st but its three Sundays";

  // The row releases the present employee, so that the code field takes another one.
  choose(w, QStringLiteral("Change Employee"));
  type(w->TXT_ECODE, QStringLiteral("E3")); // left on the 10th
  press_enter();
  // The range runs over the leaving day; the 3rd to the 10th would be allowed by themselves but
  // are refused with the rest.
  mark_present(3, 14);
  EXPECT_EQ(c.ui->texts(), QStringList{QStringLiteral("The employee left on 10-Mar-2025: the days after it cannot be "
                                                      "marked WRK.")});
  EXPECT_EQ(days_of("E3", "WRK"), 0);
}

TEST_F(AttendanceWindow, EnterActsOnTheRowTheArrowKeysMovedToAfterAClick)
{
  FRM_EMPLOYEE_ATTENDENCE* w = open_attendance();
  ASSERT_NE(w, nullptr);
  type(w->TXT_ECODE, QStringLiteral("e1"));
  press_enter();
  // A click on the sick leave, then the user moves up to the casual leave and presses Enter.
  const int sick = w->leave_row(QStringLiteral("SL"));
  const int casual = w->leave_row(QStringLiteral("CL"));
  // One press of Up reaches the casual leave only if it stands directly above the sick leave.
  ASSERT_EQ(casual + 1, sick);
  // The click is made here and not through choose(), which would also click the row it acts on and
  // hide a stale click.
  QTest::mouseClick(w->LSV_LEAVE->viewport(), Qt::LeftButton, {},
                    w->LSV_LEAVE->visualItemRect(w->LSV_LEAVE->item(sick, 0)).center());
  w->LSV_LEAVE->setFocus();
  QTest::keyClick(w->LSV_LEAVE, Qt::Key_Up);
  ASSERT_EQ(w->LSV_LEAVE->currentRow(), casual);
  press_enter();
  ASSERT_TRUE(w->FRAM_LEAVE->isVisible());
  w->DTP_LEAVE->setDate(QDate(2025, 3, 10));
  w->DTP_TO->setDate(QDate(2025, 3, 10));
  w->opt_Full[0]->setChecked(true);
  QTest::mouseClick(w->BTN_LEAVE, Qt::LeftButton);
  settle();
  EXPECT_EQ(day(10), QStringLiteral("CL/0/__:__/__:__")) << "the row the user sees chosen";
}

TEST_F(AttendanceWindow, AClerkIsRefusedLeaveBeyondTheBalance)
{
  ctx().DCMB_USERNAME = QStringLiteral("CLERK");
  // Takes the 10 days of CL away again, so that one day is already beyond the balance.
  conn().exec(QStringLiteral("DELETE FROM employee_leave_master"));
  FRM_EMPLOYEE_ATTENDENCE* w = open_attendance();
  ASSERT_NE(w, nullptr);
  type(w->TXT_ECODE, QStringLiteral("E9"));
  press_enter();
  EXPECT_EQ(c.ui->texts(), QStringList{QStringLiteral("Invalid Employee Code")});
  EXPECT_EQ(focused(), w->TXT_ECODE);
  // The refused code is still in the field and would otherwise stand before the new one.
  w->TXT_ECODE->clear();
  type(w->TXT_ECODE, QStringLiteral("E1"));
  press_enter();
  choose(w, QStringLiteral("CL"));
  // The refusal comes on choosing the leave, before a day can be entered.
  EXPECT_FALSE(w->FRAM_LEAVE->isVisible());
  EXPECT_EQ(c.ui->texts().last(), QStringLiteral("Leave Balance Insufficient. Cannot be Allowed"));
  EXPECT_EQ(day(10), QStringLiteral("LOP/0/__:__/__:__"));
}

TEST_F(AttendanceWindow, TypedCodesAndTheUsersTimeSheetsAreMatchedAsValues)
{
  // E1 alone is on TS1, the time sheet given to this user below; the other employees are on TS2.
  conn().exec(QStringLiteral("UPDATE employee_master SET time_sheet = CASE ecode WHEN 'E1' THEN 'TS1' ELSE 'TS2' END"));
  // The doubled quote is SQL's way of writing one. The name is stored in capitals and the user
  // signs in as O'Brien, so the match must disregard case and take the quote as part of the name.
  conn().exec(QStringLiteral("INSERT INTO security_pay_ts (company, username, ts) VALUES (1, 'O''BRIEN', 'TS1')"));
  ctx().DCMB_USERNAME = QStringLiteral("O'Brien");
  FRM_EMPLOYEE_ATTENDENCE* w = open_attendance();
  ASSERT_NE(w, nullptr);
  ASSERT_EQ(w->DC_NAME->count(), 1) << "only the employees of his time sheet";
  EXPECT_GE(w->DC_NAME->findData(QStringLiteral("E1")), 0);
  screenshot(QStringLiteral("frm_employee_attendence_time_sheet_of_user"));

  struct Case {
    const char* code;
    const char* why;
  } cases[] = {{"E1'--", "a quote ends nothing"}, {"' OR ''='", "a condition is a code"}, {"E2", "not his time sheet"}};
  for (const Case& k : cases) {
    c.ui->prompts.clear();
    w->TXT_ECODE->clear();
    type(w->TXT_ECODE, QString::fromLatin1(k.code));
    press_enter();
    EXPECT_EQ(c.ui->texts(), QStringList{QStringLiteral("Invalid Employee Code")}) << k.why;
    // A refused code must load no month, neither for the typed text nor for another employee.
    EXPECT_EQ(w->LSV_DAY->rowCount(), 0) << k.why;
  }
  // The three employees are still there after the codes with quotes were tried.
  EXPECT_EQ(conn().exec(QStringLiteral("SELECT count(*) FROM employee_master")).value(0, 0).toInt(), 3);
}

} // namespace
