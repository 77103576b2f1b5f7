/*
 * Works the leave entitlement window by keyboard and mouse and compares its fields with the rows
 * of employee_leave_master. Showing an employee already writes an opening of 0 days for each leave
 * type, and Edit followed by Update replaces those days. Both steps need the employee's pay lock,
 * so two tests hold that lock on another connection and check what the clerk is told, what is
 * written and where the focus lands. The remaining tests cover the window's size and closing, and
 * codes or names that match nobody.
 */
#include "attendance/windows/frm_leave_eligiblity.h"

#include "db/advisory_locks.h"
#include "employees/employee.h"
#include "signin/windows/mdi_start_frm.h"
#include "support/lock_held_elsewhere.h"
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

#include <functional>

namespace {

// Two leave types, EL and SL, and one employee, E1, are on file before each test, which is why
// showing E1 makes exactly two openings.
class EntitlementWindow : public MainWindowTest {
protected:
  EntitlementWindow()
  {
    conn().exec(QStringLiteral("INSERT INTO pay_leave_master (company, wef, wet, seq, lcode, description, statutory, lvperyr) "
                               "VALUES (1, '20240101', '20781231', 1, 'EL', 'Earned', 1, 18), "
                               "(1, '20240101', '20781231', 2, 'SL', 'Sick', 1, 12)"));
    add_employee(QStringLiteral("E1"), QStringLiteral("Anil"), QStringLiteral("Rao"));
  }
  // An employee of company 1 joined in 2020, with the service record the window reads.
  void add_employee(const QString& code, const QString& fname, const QString& lname)
  {
    Employee e;
    e.company = 1;
    e.ecode = code;
    e.fname = fname;
    e.lname = lname;
    e.edoj = QDate(2020, 1, 1);
    insert_employee(conn(), e);
    conn().exec(QStringLiteral("INSERT INTO employee_change (company, ecode, chgdate, wet) VALUES (1, $1, '20200101', "
                               "'20781231')"),
                {Value(code)});
  }
  FRM_LEAVE_ELIGIBLITY* open_entitlements() { return open<FRM_LEAVE_ELIGIBLITY>(QStringLiteral("MENU_LeavStatus")); }
  // Counts the opening rows of all employees together, so a test that gives a second employee
  // openings can't read it as E1's count.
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
  // Nothing has been edited yet: the two rows come from showing E1 alone, one for EL and one for
  // SL, each with 0 days.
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
  // The day picked within the month doesn't matter to what is stored: 1 April 2024 is saved as the
  // month's last day, 2024-04-30.
  w->DTP_MTH->setDate(QDate(2024, 4, 1));
  press_enter();
  EXPECT_EQ(focused(), w->TXT[0]);
  // The box showed 0 and must end as 7.5, not 07.5, so the keys have to replace the old figure.
  // The x is dropped and the rest kept.
  QTest::keyClicks(focused(), QStringLiteral("7.5x"));
  EXPECT_EQ(w->TXT[0]->text(), QStringLiteral("7.5")) << "days refuse letters";
  press_enter();
  QTest::keyClicks(focused(), QStringLiteral("3"));
  screenshot(QStringLiteral("frm_leave_eligiblity_editing"));
  press_enter();
  EXPECT_EQ(focused(), w->CMD_UPDATE) << "Enter in the last box ends the entry";
  // The boxes are closed again before Update is clicked, so the typed days must survive the frame
  // being disabled.
  EXPECT_FALSE(w->FRAM_ELIGIBLE->isEnabled());
  QTest::mouseClick(w->CMD_UPDATE, Qt::LeftButton);
  EXPECT_EQ(rows_of(conn(), QStringLiteral("SELECT lcode, mth, edays FROM employee_leave_master ORDER BY lcode")),
            (Rows{{QStringLiteral("EL"), QStringLiteral("2024-04-30"), QStringLiteral("7.5")},
                  {QStringLiteral("SL"), QStringLiteral("2024-04-30"), QStringLiteral("3")}}));
  EXPECT_TRUE(w->CMD_Edit->isVisible());
}

// A salary run of E1's month holds the employee's pay on another workstation while the clerk shows
// E1, whose openings are written as they are shown, and then saves them: each waits on a connection
// of its own, the program answering meanwhile, and is done once the run lets go. Kept past the lock
// wait (a second, here), the clerk is told in plain words what was waited for, nothing is written,
// and what was typed stays to be saved again.
TEST_F(EntitlementWindow, ShowingAndSavingOpeningsWaitForAMonthBeingWorkedOutOrSayItInPlainWords)
{
  // Keeps the cases that are held past the wait to about a second each.
  c.shorten_lock_wait(QStringLiteral("1s"));
  FRM_LEAVE_ELIGIBLITY* w = open_entitlements();
  ASSERT_NE(w, nullptr);
  ASSERT_EQ(w->TXT.size(), 2);
  const QString held = QStringLiteral("Another workstation is using the pay of E1 (a salary run of its months, or a "
                                      "change of its salary, loans or leave). Nothing was changed: try again when it "
                                      "has finished.");
  // Selecting the whole code first makes the keys replace whatever an earlier case left in the
  // field instead of adding to it.
  const auto show_e1 = [&] {
    w->TXT_CODE->setFocus();
    w->TXT_CODE->selectAll();
    QTest::keyClicks(w->TXT_CODE, QStringLiteral("e1"));
    press_enter();
  };
  const auto save = [&] {
    QTest::mouseClick(w->CMD_UPDATE, Qt::LeftButton);
    settle();
  };
  // The cases run in this order on one window and one set of rows, each starting where the last
  // one ended: no openings, then zeros, then 7.5 and 3 typed but refused, then the same entry
  // saved. The last case only clicks Update, so it depends on the typing of the one before it and
  // can't be moved or run alone.
  const struct {
    const char* label;
    std::function<void()> clerk;
    LockHeldElsewhere::Holds holds;
    bool told;
    QString openings;
    QWidget* focus;
  } cases[] = {
    {"shown and held past the wait", show_e1, LockHeldElsewhere::Holds::PastTheWait, true, QStringLiteral("none"),
     w->TXT_CODE},
    {"shown and let go while it waits", show_e1, LockHeldElsewhere::Holds::UntilWaitedFor, false,
     QStringLiteral("EL:0,SL:0"), w->CMD_Edit},
    {"saved and held past the wait",
     [&] {
       // Edit puts the focus on the month. Each Enter then moves one field on: to the EL box for
       // 7.5, to the SL box for 3, and at last to Update.
       QTest::mouseClick(w->CMD_Edit, Qt::LeftButton);
       press_enter(); // the month
       QTest::keyClicks(focused(), QStringLiteral("7.5"));
       press_enter();
       QTest::keyClicks(focused(), QStringLiteral("3"));
       press_enter();
       save();
     },
     LockHeldElsewhere::Holds::PastTheWait, true, QStringLiteral("EL:0,SL:0"), w->CMD_UPDATE},
    {"saved and let go while it waits", save, LockHeldElsewhere::Holds::UntilWaitedFor, false,
     QStringLiteral("EL:7.5,SL:3"), w->TXT_CODE},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.label);
    // Without this, the refusal of an earlier case would still be in the list and fail the next
    // one.
    c.ui->prompts.clear();
    // The lock is taken before the clerk acts and the object lives to the end of the pass. The
    // query further down can still read the openings, since a plain SELECT does not ask for an
    // advisory lock.
    LockHeldElsewhere month_run(c.database, db::employee_pay_lock(1, QStringLiteral("E1")), k.holds);
    const QString shot = QStringLiteral("frm_leave_eligiblity_") + QString::fromLatin1(k.label).replace(u' ', u'_');
    // Has to be set before the clerk acts, because the wait begins and ends inside that call.
    month_run.while_waited = [&] { screenshot_as_painted(shot + QStringLiteral("_waiting")); };
    k.clerk();
    EXPECT_TRUE(month_run.waited_for()) << "the program did not answer while the openings waited";
    screenshot(shot);
    EXPECT_EQ(c.ui->texts(), k.told ? QStringList{held} : QStringList());
    // string_agg gives null when there are no rows, which COALESCE turns into 'none'. Otherwise
    // the rows become one text in code order, such as EL:7.5,SL:3.
    EXPECT_EQ(rows_of(conn(), QStringLiteral("SELECT COALESCE(string_agg(lcode || ':' || edays, ',' ORDER BY lcode), "
                                             "'none') FROM employee_leave_master")),
              (Rows{{k.openings}}));
    // A refusal leaves the clerk where the step can be repeated: on the code after a show, on
    // Update after a save. Success moves on, to Edit after a show and back to the code after a
    // save.
    EXPECT_EQ(focused(), k.focus);
  }
  EXPECT_EQ(w->TXT[0]->text(), QStringLiteral("7.5")) << "what was typed stayed";
}

// A show of E1 kept out past the lock wait by a month run on another workstation, whether the
// window had nothing shown or another employee's openings: nothing is left to edit, neither E1's
// name nor the days in the boxes, and Edit starts no entry that Update would save as nothing.
TEST_F(EntitlementWindow, AShowKeptOutPastTheWaitLeavesNothingToEdit)
{
  add_employee(QStringLiteral("E2"), QStringLiteral("Bina"), QStringLiteral("Shah"));
  // E2's openings differ from the zeros a first show writes, so a 4 in the first box can only have
  // come from E2.
  conn().exec(QStringLiteral("INSERT INTO employee_leave_master (company, ecode, mth, lcode, edays, opval) "
                             "VALUES (1, 'E2', '20240331', 'EL', 4, 1), (1, 'E2', '20240331', 'SL', 2, 1)"));
  c.shorten_lock_wait(QStringLiteral("1s"));
  FRM_LEAVE_ELIGIBLITY* w = open_entitlements();
  ASSERT_NE(w, nullptr);
  ASSERT_EQ(w->TXT.size(), 2);
  const auto show = [&](const QString& code) {
    w->TXT_CODE->setFocus();
    w->TXT_CODE->selectAll();
    QTest::keyClicks(w->TXT_CODE, code);
    press_enter();
  };
  for (const char* before : {"", "e2"}) {
    SCOPED_TRACE(before);
    // Drops whatever the previous pass left in the window, so both passes begin alike.
    QTest::mouseClick(w->CMD_CANCEL, Qt::LeftButton);
    if (*before) {
      show(QString::fromLatin1(before));
      // Proves that E2's days really were in the box. Otherwise the check for empty boxes below
      // would pass without anything having been cleared.
      ASSERT_EQ(w->TXT[0]->text(), QStringLiteral("4"));
    }
    c.ui->prompts.clear();
    {
      // The inner block ends the hold before Edit is tried. Edit must then start nothing because
      // no employee is shown, not because the pay is still in use.
      LockHeldElsewhere month_run(c.database, db::employee_pay_lock(1, QStringLiteral("E1")),
                                  LockHeldElsewhere::Holds::PastTheWait);
      show(QStringLiteral("e1"));
      ASSERT_TRUE(month_run.waited_for());
    }
    ASSERT_EQ(c.ui->texts().size(), 1) << "told it was kept out";
    screenshot(QStringLiteral("frm_leave_eligiblity_kept_out") + (*before ? QStringLiteral("_after_e2") : QString()));
    EXPECT_EQ(focused(), w->TXT_CODE);
    EXPECT_EQ(w->TXT_CODE->text() + w->DC_NAME->currentText(), QString()) << "no code or name stays chosen";
    EXPECT_EQ(w->TXT[0]->text() + w->TXT[1]->text(), QString()) << "no days stay shown";
    EXPECT_FALSE(w->FRAM_ELIGIBLE->isEnabled());
    QTest::mouseClick(w->CMD_Edit, Qt::LeftButton);
    EXPECT_FALSE(w->CMD_UPDATE->isVisible()) << "Edit started an entry";
    EXPECT_FALSE(w->FRAM_ELIGIBLE->isEnabled());
  }
  // Not even the zero openings that a successful show writes may be left behind for E1.
  EXPECT_EQ(rows_of(conn(), QStringLiteral("SELECT count(*) FROM employee_leave_master WHERE ecode = 'E1'")),
            (Rows{{QStringLiteral("0")}}));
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

  // The code is empty now, and Enter on an empty code goes on to the name without a message.
  press_enter();
  EXPECT_EQ(focused(), w->DC_NAME);
  EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << "the list of names opens when asked, not when reached";
  QTest::keyClicks(w->DC_NAME, QStringLiteral("Somebody Else"));
  press_enter();
  // The message about the code is still in the list, so only the last one is compared.
  EXPECT_EQ(c.ui->texts().last(), QStringLiteral("Plz Select A Name From The List"));
  EXPECT_EQ(opening_rows(), 0);
  EXPECT_EQ(focused(), w->DC_NAME);
  EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << "coming back to the field opens no list";
  // Part of the name in small letters is enough: anil finds Anil  Rao and fills in E1 as the code.
  QTest::keyClicks(w->DC_NAME, QStringLiteral("anil"));
  press_enter();
  EXPECT_EQ(w->TXT_CODE->text(), QStringLiteral("E1"));
  QTest::mouseClick(w->CMD_CANCEL, Qt::LeftButton);
  EXPECT_TRUE(w->TXT_CODE->text().isEmpty());
  EXPECT_EQ(opening_rows(), 2); // made when shown, kept after a cancel
}

} // namespace
